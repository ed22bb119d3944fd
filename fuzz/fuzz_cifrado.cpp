// The encrypted workbook's pieces over any compound file: the description of the encryption
// read, a key made from the default password and the package decrypted, either through or
// stopped with an Error, never anything else. The rounds of hashing are cut short (a real
// workbook asks for 100,000, which would leave the fuzzer no time for anything else), so the
// package is also decrypted, and its integrity checked, with a key of zeros whatever the
// verifier says.

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "base/error.h"
#include "import/cifrado/clave_paquete.h"
#include "import/cifrado/informacion_cifrado.h"
#include "import/cifrado/integridad_paquete.h"
#include "import/cifrado/paquete_cifrado.h"
#include "import/xls/archivo_compuesto.h"

namespace {

void Probar(std::string bytes) {
    using namespace manifiesto;
    const ArchivoCompuesto compuesto(std::move(bytes));
    const std::optional<std::string> info = compuesto.Flujo("EncryptionInfo");
    if (!info)
        return;
    cifrado::InformacionCifrado informacion = cifrado::LeerInformacionCifrado(*info);
    std::size_t bytesClave = 16;
    if (auto* agil = std::get_if<cifrado::CifradoAgil>(&informacion)) {
        agil->vueltas = std::min<std::uint32_t>(agil->vueltas, 8);
        bytesClave = agil->datos.bytesClave;
    } else {
        bytesClave = std::get<cifrado::CifradoEstandar>(informacion).bytesClave;
    }
    if (std::holds_alternative<cifrado::CifradoAgil>(informacion))
        cifrado::ClavePaquete(informacion, "VelvetSweatshop");
    const std::unique_ptr<FlujoBytes> paquete = compuesto.AbrirFlujo("EncryptedPackage");
    if (!paquete)
        return;
    const std::string llave(bytesClave, '\0');
    cifrado::DescifrarPaquete(informacion, llave, *paquete);
    if (const auto* agil = std::get_if<cifrado::CifradoAgil>(&informacion))
        cifrado::ComprobarIntegridad(*agil, llave, *paquete);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* datos, std::size_t tamano) {
    try {
        Probar(std::string(reinterpret_cast<const char*>(datos), tamano));
    } catch (const manifiesto::Error&) {
    }
    return 0;
}
