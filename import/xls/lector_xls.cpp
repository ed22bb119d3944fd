#include "import/xls/lector_xls.h"

#include <new>
#include <optional>

#include "base/error.h"
#include "import/archivo_libro.h"
#include "import/clave_necesaria.h"
#include "import/filas_adelantadas.h"
#include "import/filas_libro.h"
#include "import/filas_ordenadas.h"
#include "import/mensaje_libro.h"
#include "import/tabla_textos.h"
#include "import/xls/archivo_compuesto.h"
#include "import/xls/hoja_biff.h"
#include "import/xls/origen_bytes.h"

namespace manifiesto {

namespace {

// Everything the sheet's stream needs, kept for as long as the walk reads it.
struct LibroXls {
    std::unique_ptr<ArchivoCompuesto> compuesto;
    std::unique_ptr<FlujoBytes> flujo;
    std::unique_ptr<MedidorLectura> medidor;
    TablaTextos compartidos;
    std::unique_ptr<xls::LectorHojaBiff> hoja;
};

// Excel 2.x to 4.0 wrote a file that is its record stream, no compound file around it.
class FlujoArchivo final : public FlujoBytes {
  public:
    explicit FlujoArchivo(std::unique_ptr<OrigenBytes> origen) : origen_(std::move(origen)) {}
    std::uint64_t Tamano() const override { return origen_->Tamano(); }
    std::size_t Leer(std::uint64_t posicion, char* destino, std::size_t cantidad) override {
        return origen_->LeerEn(posicion, destino, cantidad);
    }

  private:
    std::unique_ptr<OrigenBytes> origen_;
};

// Whether the file begins with a BOF of BIFF2, BIFF3 or BIFF4.
bool EsBiffSuelto(OrigenBytes& origen) {
    const std::string_view inicio = origen.Leer(0, 2);
    return inicio.size() == 2 && inicio[0] == '\x09' &&
           (inicio[1] == '\x00' || inicio[1] == '\x02' || inicio[1] == '\x04');
}

// The spreadsheet program names the one sheet of an Excel 2.x to 4.0 file after the file.
std::string NombreDeHoja(const std::string& ruta, const xls::LectorHojaBiff& hoja) {
    if (!hoja.Nombre().empty())
        return hoja.Nombre();
    return HojaDelArchivo(ruta);
}

// What a table of the sheet in order may take: its cells and their texts take less than four
// times the bytes of their records.
constexpr std::uint64_t kTablaPorByte = 4;

// BIFF records are read in place: a cheap look through them tells whether the sheet's cells come
// in the order of their rows before any row goes out; when they do not (writers may put a
// column's cells after the later rows), the sheet is read whole into a table in order.
class FilasXls final : public LectorDeFilas {
  public:
    FilasXls(xls::LectorHojaBiff& hoja, std::uint64_t tope, std::stop_token parar, bool ordenar)
        : hoja_(hoja) {
        hoja_.Empezar(std::move(parar));
        if (ordenar || !hoja_.EnOrden()) {
            orden_.emplace(tope);
            orden_->Leer(hoja_);
        }
    }
    const FilaLeida* Siguiente() override {
        return orden_ ? orden_->Siguiente() : hoja_.Siguiente();
    }
    std::uint64_t Leidos() const override { return hoja_.Leidos(); }

  private:
    xls::LectorHojaBiff& hoja_;
    std::optional<FilasOrdenadas> orden_;
};

class FuenteXls final : public FilasLibro {
  public:
    FuenteXls(const std::string& ruta, const ConfiguracionRegional& regional, LibroXls libro)
        : FilasLibro(ruta, NombreDeHoja(ruta, *libro.hoja), regional),
          libro_(std::move(libro)),
          filas_(
              [this](std::stop_token parar, bool ordenar) -> std::unique_ptr<LectorDeFilas> {
                  // The reader is the thread's alone; one made before it there is gone.
                  return std::make_unique<FilasXls>(*libro_.hoja,
                                                    kTablaPorByte * libro_.flujo->Tamano(),
                                                    std::move(parar), ordenar);
              },
              libro_.medidor.get()) {
        UsarTabla(&libro_.compartidos);
    }

  protected:
    const FilaLeida* SiguienteLeida() override { return filas_.Siguiente(); }

    std::string_view Compartida(std::uint32_t indice) override {
        if (indice >= libro_.compartidos.Cantidad())
            throw Error("una celda remite a un texto compartido que no existe");
        return libro_.compartidos.Texto(indice);
    }

  private:
    LibroXls libro_;
    FilasAdelantadas filas_;  // after libro_: its thread reads what libro_ holds
};

void AbrirFlujoDelLibro(LibroXls& libro) {
    // Excel 97 and later call the stream "Workbook"; Excel 5 and 95 called it "Book".
    libro.flujo = libro.compuesto->AbrirFlujo("Workbook");
    if (!libro.flujo)
        libro.flujo = libro.compuesto->AbrirFlujo("Book");
    if (!libro.flujo) {
        // An .xlsx saved with a password is a compound file holding the encrypted package.
        if (libro.compuesto->TieneFlujo("EncryptedPackage"))
            throw Error(std::string(kMotivoContrasena));
        throw Error("el archivo no contiene un libro de Excel");
    }
}

// The password the spreadsheet program opens with unasked first, then the user's.
std::unique_ptr<xls::CifradoBiff> AbrirCifrado(const std::string& ruta, const ClaveSecreta* clave,
                                               std::string_view filepass, bool biff8) {
    auto cifrado = std::make_unique<xls::CifradoBiff>(filepass, biff8);
    if (cifrado->Probar(kClavePredeterminada))
        return cifrado;
    if (clave != nullptr && cifrado->Probar(clave->Texto()))
        return cifrado;
    throw ClaveNecesaria(ruta, clave != nullptr);
}

LibroXls AbrirLibro(const std::string& ruta, ProgresoLectura* progreso, const ClaveSecreta* clave) {
    ExigirArchivoComun(ruta);
    LibroXls libro;
    std::unique_ptr<OrigenBytes> origen = OrigenArchivo(ruta);
    if (EsBiffSuelto(*origen)) {
        libro.flujo = std::make_unique<FlujoArchivo>(std::move(origen));
    } else {
        libro.compuesto = std::make_unique<ArchivoCompuesto>(std::move(origen));
        AbrirFlujoDelLibro(libro);
    }
    libro.medidor = std::make_unique<MedidorLectura>(progreso);
    libro.medidor->Esperar(libro.flujo->Tamano());
    libro.hoja =
        std::make_unique<xls::LectorHojaBiff>(*libro.flujo, libro.compartidos, libro.medidor.get(),
                                              [&](std::string_view filepass, bool biff8) {
                                                  return AbrirCifrado(ruta, clave, filepass, biff8);
                                              });
    return libro;
}

}  // namespace

std::unique_ptr<FuenteFilas> AbrirLibroXls(const std::string& ruta,
                                           const ConfiguracionRegional& regional,
                                           ProgresoLectura* progreso, const ClaveSecreta* clave) {
    std::optional<ClaveNecesaria> falta;
    auto fuente = AbrirConMensaje(ruta, [&]() -> std::unique_ptr<FuenteFilas> {
        try {
            return std::make_unique<FuenteXls>(ruta, regional, AbrirLibro(ruta, progreso, clave));
        } catch (const ClaveNecesaria& e) {
            // Not a reason to word: the caller asks for the password and opens it again.
            falta = e;
            return nullptr;
        }
    });
    if (falta)
        throw *falta;
    return fuente;
}

}  // namespace manifiesto
