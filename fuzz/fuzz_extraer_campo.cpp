// Field extraction over any line, field number, separator and trimming.

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <string>

#include "base/error.h"
#include "config/extraer_campo.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* datos, std::size_t tamano) {
    FuzzedDataProvider entrada(datos, tamano);
    // Zero and negative numbers are in the range so that the index error is met as well as real
    // fields.
    const int campo = entrada.ConsumeIntegralInRange(-2, 40);
    const auto separador = static_cast<char32_t>(entrada.ConsumeIntegralInRange(0, 0x10FFFF));
    const bool recortar = entrada.ConsumeBool();
    const std::string linea = entrada.ConsumeRemainingBytesAsString();
    try {
        const std::string resultado = manifiesto::ExtraerCampo(linea, campo, separador, recortar);
        // With three bytes in U+FFFD, a line of 2 stray bytes may give 6, under the limit of 9.
        if (resultado.size() > linea.size() * 3 + 3)  // U+FFFD for a stray byte at most
            __builtin_trap();
    } catch (const manifiesto::ErrorIndiceLista&) {
        // The index error is right only for a field below 1 of a non-empty line: 0 on "a" may
        // raise it, 1 on "a" may not.
        if (campo >= 1 || linea.empty())
            __builtin_trap();
    }
    return 0;
}
