/*
 * Opens a web page's first table as a source of rows. The opening function builds the file reader,
 * sets the table reader over it and moves the pair into the row source, which from then on takes
 * each row straight from the table reader. The page is thus read as rows are asked for, not when
 * it is opened.
 */
#include "import/html/lector_html.h"

#include <new>

#include "base/error.h"
#include "import/archivo_libro.h"
#include "import/filas_libro.h"
#include "import/html/tabla_html.h"
#include "import/lectura_archivo.h"
#include "import/mensaje_libro.h"

namespace manifiesto {

namespace {

// The file and the table's reader over it, kept together for as long as the walk reads.
struct PaginaHtml {
    // Declared before the table so that it is destroyed after it: the table's scanner keeps a
    // reference to this reader.
    std::unique_ptr<LecturaArchivo> archivo;
    std::unique_ptr<html::LectorTablaHtml> tabla;
};

class FuenteHtml final : public FilasLibro {
  public:
    FuenteHtml(const std::string& ruta, const ConfiguracionRegional& regional, PaginaHtml pagina)
        : FilasLibro(ruta, "Hoja1", regional), pagina_(std::move(pagina)) {}

  protected:
    const FilaLeida* SiguienteLeida() override { return pagina_.tabla->Siguiente(); }

    std::string_view Compartida(std::uint32_t) override {
        throw Error("una celda remite a un texto compartido, que una página no tiene");
    }

  private:
    PaginaHtml pagina_;
};

}  // namespace

std::unique_ptr<FuenteFilas> AbrirLibroHtml(const std::string& ruta,
                                            const ConfiguracionRegional& regional,
                                            ProgresoLectura* progreso) {
    return AbrirConMensaje(ruta, [&]() -> std::unique_ptr<FuenteFilas> {
        ExigirArchivoComun(ruta);
        PaginaHtml pagina;
        pagina.archivo = std::make_unique<LecturaArchivo>(ruta, progreso);
        // The reference stays good through the later std::move, which hands over the pointer and
        // leaves the file object where it is.
        pagina.tabla = std::make_unique<html::LectorTablaHtml>(*pagina.archivo, regional);
        return std::make_unique<FuenteHtml>(ruta, regional, std::move(pagina));
    });
}

}  // namespace manifiesto
