#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "export/numero_simple.h"

namespace manifiesto {

// Reads a Bultos or Kilos text. Characters up to U+0020 around it are ignored and an empty text
// is 0. Then an optional sign, digits with an optional decimal mark (the point or the user's
// regional decimal separator, so every number the reader wrote reads back) and an optional
// exponent ("E" or "e", optional sign, digits). Digits may be missing on either side of the mark.
// Anything else is not a number: nothing is guessed, since a wrong weight goes to customs.
// A magnitude too large for a double gives an infinity with its sign.
std::optional<double> LeerNumero(std::string_view texto, std::string_view separadorDecimal);

// Writes a value as the cargo suite reads it: three decimals after a point, rounded half away
// from zero on the value's 18-significant-digit decimal expansion, no more than 18 significant
// digits shown; exponent form ("1.000000E+0040") for magnitudes from 2^119 up or below 1e-35;
// "+Inf" and "-Inf".
std::string EscribirNumero(double valor);
// The same, appended to destino.
void AgregarNumero(std::string& destino, double valor);
// The same, written at destino, which has room for kLargoMaximoNumero bytes; returns the end.
inline constexpr std::size_t kLargoMaximoNumero = 48;
char* EscribirNumero(char* destino, double valor);

namespace detalle {
// EscribirNumeroLeido for the texts EscribirNumeroSimple does not take: the value read, then
// written.
char* EscribirNumeroLeyendo(char* destino, std::string_view texto,
                            std::string_view separadorDecimal);
}  // namespace detalle

// Writes at destino, which has room for kLargoMaximoNumero bytes, what EscribirNumero writes
// for the value LeerNumero reads from the text, and returns the end; nothing, when the text is
// not a number. The usual count or weight goes from its digits to the written digits without
// a double between them, inline: the export writes two a row.
inline char* EscribirNumeroLeido(char* destino, std::string_view texto,
                                 std::string_view separadorDecimal) {
    if (char* const fin = EscribirNumeroSimple(destino, texto)) [[likely]]
        return fin;
    return detalle::EscribirNumeroLeyendo(destino, texto, separadorDecimal);
}

}  // namespace manifiesto
