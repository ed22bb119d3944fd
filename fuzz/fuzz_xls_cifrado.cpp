// An encrypted BIFF8 workbook stream over any bytes: its FILEPASS read, the default password
// tried, and the records decrypted and walked down the first worksheet whatever the verifier
// said (a fuzzer would never find a password that opens), either reading rows or stopping with
// an Error, never anything else.

#include <cstdint>
#include <memory>
#include <string>

#include "base/error.h"
#include "import/clave_necesaria.h"
#include "import/tabla_textos.h"
#include "import/xls/cifrado_biff.h"
#include "import/xls/flujo_bytes.h"
#include "import/xls/hoja_biff.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* datos, std::size_t tamano) {
    using namespace manifiesto;
    const std::unique_ptr<FlujoBytes> flujo =
        FlujoEnMemoria(std::string(reinterpret_cast<const char*>(datos), tamano));
    TablaTextos compartidos;
    try {
        xls::LectorHojaBiff hoja(
            *flujo, compartidos, nullptr, [](std::string_view filepass, bool biff8) {
                auto cifrado = std::make_unique<xls::CifradoBiff>(filepass, biff8);
                cifrado->Probar(kClavePredeterminada);
                return cifrado;
            });
        hoja.EnOrden();
        hoja.Empezar();
        while (hoja.Siguiente() != nullptr) {
        }
    } catch (const Error&) {
    }
    return 0;
}
