#include "import/xls/lector_xls.h"

#include "base/error.h"
#include "import/mensaje_libro.h"
#include "import/valor_celda.h"
#include "import/xls/archivo_compuesto.h"
#include "import/xls/hoja_biff.h"

namespace manifiesto {

namespace {

class FuenteXls : public FuenteCeldas {
  public:
    FuenteXls(xls::CeldasHoja celdas, ConfiguracionRegional regional)
        : celdas_(std::move(celdas)), regional_(std::move(regional)) {}

    std::string TextoCelda(std::int32_t fila, std::int32_t columna) override {
        return TextoDeValor(celdas_.Valor(fila, columna), regional_);
    }

  private:
    xls::CeldasHoja celdas_;
    ConfiguracionRegional regional_;
};

std::string FlujoDelLibro(const std::string& ruta) {
    const ArchivoCompuesto compuesto(OrigenArchivo(ruta));
    // Excel 97 and later call the stream "Workbook"; Excel 5 and 95 called it "Book".
    auto flujo = compuesto.Flujo("Workbook");
    if (!flujo)
        flujo = compuesto.Flujo("Book");
    if (!flujo) {
        // An .xlsx saved with a password is a compound file holding the encrypted package.
        if (compuesto.TieneFlujo("EncryptedPackage"))
            throw Error(std::string(kMotivoContrasena));
        throw Error("el archivo no contiene un libro de Excel");
    }
    return std::move(*flujo);
}

// Only the stream is held in memory, never the whole file next to it.
xls::CeldasHoja LeerCeldas(const std::string& ruta) {
    return xls::LeerPrimeraHoja(FlujoDelLibro(ruta));
}

}  // namespace

std::unique_ptr<FuenteCeldas> AbrirLibroXls(const std::string& ruta,
                                            const ConfiguracionRegional& regional) {
    try {
        return std::make_unique<FuenteXls>(LeerCeldas(ruta), regional);
    } catch (const Error& e) {
        throw Error(MensajeLibro(ruta, e.what()));
    } catch (const std::bad_alloc&) {
        throw Error(MensajeLibro(ruta, "no hay memoria suficiente"));
    }
}

}  // namespace manifiesto
