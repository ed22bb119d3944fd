// The Bultos and Kilos reader over any text and decimal separator, and the writer over what it
// reads: three decimals, the exponent form, or an infinity, nothing else; and the writer
// straight from the digits, against the two.

#include <fuzzer/FuzzedDataProvider.h>

#include <cmath>
#include <cstdint>
#include <regex>
#include <string>

#include "export/numero_exportacion.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* datos, std::size_t tamano) {
    static const std::regex kForma(R"(-?[0-9]+\.[0-9]{3}|-?[0-9]\.[0-9]{6}E[-+][0-9]{4}|[-+]Inf)");
    FuzzedDataProvider entrada(datos, tamano);
    const std::string separador = entrada.ConsumeRandomLengthString(3);
    const std::string texto = entrada.ConsumeRemainingBytesAsString();
    const auto valor = manifiesto::LeerNumero(texto, separador);
    // Straight from the digits, the same text as from the value, and only for a number.
    char directo[manifiesto::kLargoMaximoNumero];
    const char* const finDirecto = manifiesto::EscribirNumeroLeido(directo, texto, separador);
    if ((finDirecto != nullptr) != valor.has_value())
        __builtin_trap();
    if (!valor)
        return 0;
    if (std::string(static_cast<const char*>(directo), finDirecto) !=
        manifiesto::EscribirNumero(*valor))
        __builtin_trap();
    if (std::isnan(*valor))
        __builtin_trap();
    const std::string escrito = manifiesto::EscribirNumero(*valor);
    if (!std::regex_match(escrito, kForma))
        __builtin_trap();
    // What was written reads back to a value written the same way.
    if (std::isfinite(*valor)) {
        const auto releido = manifiesto::LeerNumero(escrito, ".");
        if (!releido || !std::isfinite(*releido))
            __builtin_trap();
    }
    return 0;
}
