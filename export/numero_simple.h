#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>

#include "base/copia_corta.h"
#include "base/texto.h"

namespace manifiesto {

// A count or weight as it is nearly always typed: a "-" or nothing, a whole part below 1e11
// (leading zeros aside) and up to three decimals, the point between them optional, at least
// one digit. What EscribirNumeroLeido (numero_exportacion.h) writes for it is the same digits,
// the whole part without its leading zeros ("0" when none is left), the decimals made three
// with zeros, and a "-" unless all are zero: the text's value, correctly rounded to a double,
// lies so near those thousandths that it is written as them. Writes them at destino, which has
// room for kLargoMaximoNumero bytes, and returns the end; nothing for any other text (which
// may still be a number, in another form). Inline for the export's goods lines, two a row.
// One pass over the bytes: sixteen looked at at once buy the export nothing (bench/RESULTS.md).
inline char* EscribirNumeroSimple(char* destino, std::string_view texto) {
    texto = Recortada(texto);
    const char* p = texto.data();
    const char* const fin = p + texto.size();
    if (p == fin) {
        std::memcpy(destino, "0.000", 5);
        return destino + 5;
    }
    const bool negativo = *p == '-';
    p += negativo ? 1 : 0;
    const char* const inicioEntera = p;
    while (p != fin && *p == '0')
        ++p;
    const char* const significativa = p;
    while (p != fin && (*p >= '0' && *p <= '9'))
        ++p;
    const char* const finEntera = p;
    const char* inicioFraccion = p;
    if (p != fin && *p == '.')
        inicioFraccion = ++p;
    unsigned fraccion = 0;  // the OR of the decimals' values: zero when they all are
    for (; p != fin && (*p >= '0' && *p <= '9'); ++p)
        fraccion |= static_cast<unsigned>(*p - '0');
    const auto entera = static_cast<std::size_t>(finEntera - significativa);
    const auto decimales = p - inicioFraccion;
    if (p != fin || entera > 11 || decimales > 3 || (finEntera == inicioEntera && decimales == 0))
        return nullptr;
    const bool cero = entera == 0 && fraccion == 0;
    *destino = '-';
    char* q = destino + (negativo && !cero ? 1 : 0);
    *q = '0';
    CopiarCorto(q, significativa, entera);
    q += entera == 0 ? 1 : entera;
    q[0] = '.';
    q[1] = decimales > 0 ? inicioFraccion[0] : '0';
    q[2] = decimales > 1 ? inicioFraccion[1] : '0';
    q[3] = decimales > 2 ? inicioFraccion[2] : '0';
    return q + 4;
}
}  // namespace manifiesto
