/*
 * Reduces waybill numbers to the form they are compared in and checks the final digit on that
 * form, so blanks and hyphens do not affect the result.
 */
#include "revision/guia_aerea.h"

namespace manifiesto {

std::string NormalizarGuia(std::string_view numero) {
    std::string normal;
    normal.reserve(numero.size());
    // Without the cast, bytes of UTF-8 characters would be negative where char is signed, and
    // would be dropped.
    for (const char c : numero)
        if (static_cast<unsigned char>(c) > 0x20 && c != '-')
            normal += c;
    return normal;
}

RevisionDigito RevisarDigitoControl(std::string_view numero) {
    constexpr std::size_t kPrefijo = 3;
    constexpr std::size_t kSerie = 8;
    const std::string normal = NormalizarGuia(numero);
    if (normal.size() != kPrefijo + kSerie)
        return {};
    for (const char c : normal)
        if (c < '0' || c > '9')
            return {};
    // For "04512345675" this gathers 1234567, whose remainder by 7 is 5, the last digit.
    long primeros = 0;
    for (std::size_t i = kPrefijo; i < kPrefijo + kSerie - 1; ++i)
        primeros = primeros * 10 + (normal[i] - '0');
    const char esperado = static_cast<char>('0' + primeros % 7);
    const char hallado = normal.back();
    return {esperado == hallado ? DigitoControl::Correcto : DigitoControl::Incorrecto, esperado,
            hallado};
}

}  // namespace manifiesto
