#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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
#if defined(__SSE2__)
namespace detalle {

// The text's n bytes (n from 1 to 16) as the low and high words of sixteen, each byte past the
// text a '0'. Put together in registers: sixteen bytes loaded back from smaller stores would
// wait for them to reach the cache.
inline void Dieciseis(const char* texto, std::size_t n, std::uint64_t& bajo, std::uint64_t& alto) {
    constexpr std::uint64_t kCeros = 0x3030303030303030ULL;
    // '0' in the bytes from k on (k below 8).
    const auto ceros = [](std::size_t k) { return kCeros << (8 * k); };
    alto = kCeros;
    if (n >= 8) {
        std::uint64_t ultimo;
        std::memcpy(&bajo, texto, 8);
        std::memcpy(&ultimo, texto + n - 8, 8);
        if (n > 8)  // the bytes from 8 on are the last n - 8 of the last word
            alto = (ultimo >> (8 * (16 - n))) | (n == 16 ? 0 : ceros(n - 8));
    } else if (n >= 4) {
        std::uint32_t primero;
        std::uint32_t ultimo;
        std::memcpy(&primero, texto, 4);
        std::memcpy(&ultimo, texto + n - 4, 4);
        bajo = primero | (std::uint64_t{ultimo} << (8 * (n - 4))) | ceros(n);
    } else {
        const auto byte = [&](std::size_t i) {
            return std::uint64_t{static_cast<unsigned char>(texto[i])} << (8 * i);
        };
        bajo = byte(0) | byte(n / 2) | byte(n - 1) | ceros(n);
    }
}

}  // namespace detalle

// Sixteen bytes at most, which every such text but one with many leading zeros fits in: the
// text is looked at whole, the kind of each byte a bit of a mask.
[[gnu::always_inline]] inline char* EscribirNumeroSimple(char* destino, std::string_view texto) {
    texto = Recortada(texto);
    const auto n = static_cast<unsigned>(texto.size());
    if (n == 0) {
        std::memcpy(destino, "0.000", 5);
        return destino + 5;
    }
    if (texto.size() > 16)
        return nullptr;
    const char* const t = texto.data();
    std::uint64_t bajo;
    std::uint64_t alto;
    detalle::Dieciseis(t, n, bajo, alto);
    const __m128i v = _mm_set_epi64x(static_cast<long long>(alto), static_cast<long long>(bajo));
    const unsigned dentro = (1U << n) - 1;
    const auto mascara = [&](__m128i comparado) {
        return static_cast<unsigned>(_mm_movemask_epi8(comparado)) & dentro;
    };
    const unsigned digitos = mascara(_mm_and_si128(_mm_cmpgt_epi8(v, _mm_set1_epi8('0' - 1)),
                                                   _mm_cmplt_epi8(v, _mm_set1_epi8('9' + 1))));
    const unsigned puntos = mascara(_mm_cmpeq_epi8(v, _mm_set1_epi8('.')));
    const unsigned ceros = mascara(_mm_cmpeq_epi8(v, _mm_set1_epi8('0')));
    const bool negativo = t[0] == '-';
    const unsigned signo = negativo ? 1 : 0;
    const unsigned finEntera = puntos != 0 ? static_cast<unsigned>(std::countr_zero(puntos)) : n;
    const unsigned entera = (dentro >> finEntera << finEntera) ^ dentro;  // the places before it
    const unsigned significativas = digitos & ~ceros & entera;
    const unsigned significativa =
        significativas != 0 ? static_cast<unsigned>(std::countr_zero(significativas)) : finEntera;
    const unsigned cifras = finEntera - significativa;
    const unsigned decimales = puntos != 0 ? n - 1 - finEntera : 0;
    // After the sign, digits and one point at most, a digit among them; three decimals at most,
    // eleven whole digits.
    const bool simple = (digitos | puntos | signo) == dentro && (puntos & (puntos - 1)) == 0 &&
                        digitos != 0 && decimales <= 3 && cifras <= 11;
    if (!simple)
        return nullptr;
    const bool cero = (digitos & ~ceros) == 0;
    *destino = '-';
    char* q = destino + (negativo && !cero ? 1 : 0);
    // The text from its first significant digit on is what is written, after a "0" where no
    // whole digit is left, and with a point and the decimals it lacks made up.
    *q = '0';
    q += cifras == 0 ? 1 : 0;
    std::memcpy(q + cifras, ".000", 4);
    CopiarCorto(q, t + significativa, n - significativa);
    return q + cifras + 4;
}
#else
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
#endif

}  // namespace manifiesto
