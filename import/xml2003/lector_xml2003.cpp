/*
 * Opens the workbook as a source of rows, in three layers: the file, its text in UTF-8 and the
 * sheet's reader, each built on the one before. FuenteXml2003 owns all three and passes each
 * request for a row to the sheet's reader.
 */
#include "import/xml2003/lector_xml2003.h"

#include <new>

#include "base/error.h"
#include "import/archivo_libro.h"
#include "import/filas_libro.h"
#include "import/lectura_archivo.h"
#include "import/mensaje_libro.h"
#include "import/xlsx/documento_occidental.h"
#include "import/xml2003/hoja_xml2003.h"

namespace manifiesto {

namespace {

// The file and the sheet's reader over it, kept together for as long as the walk reads.
struct LibroXml2003 {
    // The order matters: members are destroyed from last to first, so the sheet's reader goes
    // before the text it reads, and the text before the file.
    std::unique_ptr<LecturaArchivo> archivo;
    std::unique_ptr<xlsx::FuenteBytes> texto;  // the file's, in UTF-8
    std::unique_ptr<xml2003::LectorHojaXml2003> hoja;
};

class FuenteXml2003 final : public FilasLibro {
  public:
    // The base is built before libro_ takes the parameter's contents, so libro.hoja can still give
    // its name.
    FuenteXml2003(const std::string& ruta, const ConfiguracionRegional& regional,
                  LibroXml2003 libro)
        : FilasLibro(ruta, libro.hoja->NombreHoja(), regional), libro_(std::move(libro)) {}

  protected:
    const FilaLeida* SiguienteLeida() override { return libro_.hoja->Siguiente(); }

    std::string_view Compartida(std::uint32_t) override {
        throw Error("una celda remite a un texto compartido, que este formato no tiene");
    }

  private:
    LibroXml2003 libro_;
};

}  // namespace

std::unique_ptr<FuenteFilas> AbrirLibroXml2003(const std::string& ruta,
                                               const ConfiguracionRegional& regional,
                                               ProgresoLectura* progreso) {
    return AbrirConMensaje(ruta, [&]() -> std::unique_ptr<FuenteFilas> {
        ExigirArchivoComun(ruta);
        LibroXml2003 libro;
        libro.archivo = std::make_unique<LecturaArchivo>(ruta, progreso);
        libro.texto = xlsx::DocumentoEnUtf8(*libro.archivo);
        libro.hoja = std::make_unique<xml2003::LectorHojaXml2003>(*libro.texto);
        // Moving the pointers leaves the objects where they are, so the references between them
        // still hold.
        return std::make_unique<FuenteXml2003>(ruta, regional, std::move(libro));
    });
}

}  // namespace manifiesto
