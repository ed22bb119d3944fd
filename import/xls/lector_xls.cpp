#include "import/xls/lector_xls.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "config/error.h"
#include "import/mensaje_libro.h"
#include "import/valor_celda.h"
#include "import/xls/archivo_compuesto.h"
#include "import/xls/hoja_biff.h"

namespace manifiesto {

namespace {

// Larger than any workbook Excel 97-2003 can write; reading stops there instead of filling memory.
constexpr std::uintmax_t kTamanoMaximo = 1ull << 30;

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

std::string LeerArchivo(const std::string& ruta) {
    // Paths are UTF-8 everywhere in the program; Windows needs them as wide characters.
    std::ifstream archivo(std::filesystem::path(std::u8string(ruta.begin(), ruta.end())),
                          std::ios::binary);
    if (!archivo)
        throw Error("no se pudo abrir el archivo");
    archivo.seekg(0, std::ios::end);
    const std::streamoff tamano = archivo.tellg();
    if (tamano < 0)
        throw Error("no se pudo leer el archivo");
    if (static_cast<std::uintmax_t>(tamano) > kTamanoMaximo) {
        throw Error("el archivo es demasiado grande para ser un libro .xls");
    }
    archivo.seekg(0, std::ios::beg);
    std::string bytes(static_cast<std::size_t>(tamano), '\0');
    if (!archivo.read(bytes.data(), tamano))
        throw Error("no se pudo leer el archivo");
    return bytes;
}

std::string FlujoDelLibro(const std::string& ruta) {
    const ArchivoCompuesto compuesto(LeerArchivo(ruta));
    // Excel 97 and later call the stream "Workbook"; Excel 5 and 95 called it "Book".
    auto flujo = compuesto.Flujo("Workbook");
    if (!flujo)
        flujo = compuesto.Flujo("Book");
    if (!flujo) {
        // An .xlsx saved with a password is a compound file holding the encrypted package.
        if (compuesto.TieneFlujo("EncryptedPackage"))
            throw Error(xls::kMotivoContrasena);
        throw Error("el archivo no contiene un libro de Excel");
    }
    return std::move(*flujo);
}

// The file's bytes are let go before the records are read: only the stream stays.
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
