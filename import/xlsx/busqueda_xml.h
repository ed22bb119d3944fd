#pragma once

// The scanner's classes of byte, and the searches over its buffer: each gives the first byte in
// [p, fin) of a kind, or fin. Runs are short in workbook XML (a name, a number, a cell
// reference): sixteen bytes compared at once end them without a mispredicted branch per byte
// (together some 3 % of `leer`, bench/RESULTS.md); elsewhere a table lookup a byte. The vector
// loads, and the eight-byte reads of names and cell references, may look up to 15 bytes past
// `fin`: the buffer keeps kHolguraXml bytes more than it ever fills.

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace manifiesto::xlsx {

inline constexpr std::size_t kHolguraXml = 16;

// The kinds of byte the scanner tells apart, one bit each, in a table of the 256 byte values.
enum ClaseXml : std::uint8_t {
    kInicioNombre = 1 << 0,      // ASCII that may start a name: [A-Za-z_:]
    kNombre = 1 << 1,            // ASCII that may go on in one: [A-Za-z0-9_:.-]
    kEspacio = 1 << 2,           // white space: blank, tab, LF, CR
    kCorteTexto = 1 << 3,        // what ends a run of plain text: '<', '&', CR, ']'
    kCorteValorDoble = 1 << 4,   // what ends a run of a "value" that needs no change: '"', '<',
                                 // '&', white space other than the blank (checked text holds no
                                 // other control bytes, which stop it too)
    kCorteValorSimple = 1 << 5,  // the same for a 'value'
};

inline constexpr std::array<std::uint8_t, 256> kClasesXml = [] {
    std::array<std::uint8_t, 256> t{};
    const auto marcar = [&t](unsigned char c, std::uint8_t clase) { t[c] |= clase; };
    for (unsigned c = 0; c < 0x80; ++c) {
        const auto b = static_cast<unsigned char>(c);
        const bool letra = (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z');
        if (letra || b == '_' || b == ':')
            marcar(b, kInicioNombre | kNombre);
        if ((b >= '0' && b <= '9') || b == '.' || b == '-')
            marcar(b, kNombre);
        if (b < 0x20)
            marcar(b, kCorteValorDoble | kCorteValorSimple);
    }
    for (const unsigned char b : {' ', '\t', '\n', '\r'})
        marcar(b, kEspacio);
    for (const unsigned char b : {'<', '&', '\r', ']'})
        marcar(b, kCorteTexto);
    for (const unsigned char b : {'<', '&'})
        marcar(b, kCorteValorDoble | kCorteValorSimple);
    marcar('"', kCorteValorDoble);
    marcar('\'', kCorteValorSimple);
    return t;
}();

inline bool EsClaseXml(char c, std::uint8_t clase) {
    return (kClasesXml[static_cast<unsigned char>(c)] & clase) != 0;
}

namespace busqueda {

// The first byte in [p, fin) that is (or, `fuera`, is not) of the class.
inline const char* PrimeroDeClase(const char* p, const char* fin, std::uint8_t clase,
                                  bool fuera = false) {
    while (p < fin && EsClaseXml(*p, clase) == fuera)
        ++p;
    return p;
}

#if defined(__SSE2__)
inline __m128i Cargar(const char* p) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}
inline __m128i Igual(__m128i v, char c) {
    return _mm_cmpeq_epi8(v, _mm_set1_epi8(c));
}
inline __m128i EnRango(__m128i v, char desde, char hasta) {
    const __m128i d = _mm_sub_epi8(v, _mm_set1_epi8(desde));
    return _mm_cmpeq_epi8(_mm_min_epu8(d, _mm_set1_epi8(static_cast<char>(hasta - desde))), d);
}
// Sixteen bytes compared at once; the loads may look up to 15 bytes past `fin`.
template <typename F>
inline const char* PrimeroQue(const char* p, const char* fin, F marca) {
    for (; p < fin; p += 16) {
        const auto m = static_cast<unsigned>(_mm_movemask_epi8(marca(Cargar(p))));
        if (m != 0)
            return std::min(p + std::countr_zero(m), fin);
    }
    return fin;
}
#endif

}  // namespace busqueda

// The end of a run of ASCII name characters (kNombre).
inline const char* FinNombreAscii(const char* p, const char* fin) {
#if defined(__SSE2__)
    using namespace busqueda;
    return PrimeroQue(p, fin, [](__m128i v) {
        const __m128i letra = EnRango(_mm_or_si128(v, _mm_set1_epi8(0x20)), 'a', 'z');
        const __m128i otro = _mm_or_si128(_mm_or_si128(Igual(v, '_'), Igual(v, ':')),
                                          _mm_or_si128(Igual(v, '.'), Igual(v, '-')));
        const __m128i nombre = _mm_or_si128(_mm_or_si128(letra, EnRango(v, '0', '9')), otro);
        return _mm_xor_si128(nombre, _mm_set1_epi8(-1));
    });
#else
    return busqueda::PrimeroDeClase(p, fin, kNombre, true);
#endif
}

// The end of a run of plain text (kCorteTexto).
inline const char* FinTexto(const char* p, const char* fin) {
#if defined(__SSE2__)
    using namespace busqueda;
    return PrimeroQue(p, fin, [](__m128i v) {
        return _mm_or_si128(_mm_or_si128(Igual(v, '<'), Igual(v, '&')),
                            _mm_or_si128(Igual(v, '\r'), Igual(v, ']')));
    });
#else
    return busqueda::PrimeroDeClase(p, fin, kCorteTexto);
#endif
}

// The end of a run of an attribute value that needs no change (kCorteValorDoble or
// kCorteValorSimple, after its quote).
inline const char* FinValor(const char* p, const char* fin, char comilla) {
#if defined(__SSE2__)
    using namespace busqueda;
    return PrimeroQue(p, fin, [comilla](__m128i v) {
        const __m128i control =
            _mm_cmpeq_epi8(_mm_max_epu8(v, _mm_set1_epi8(0x1F)), _mm_set1_epi8(0x1F));
        return _mm_or_si128(_mm_or_si128(Igual(v, comilla), Igual(v, '<')),
                            _mm_or_si128(Igual(v, '&'), control));
    });
#else
    return busqueda::PrimeroDeClase(p, fin, comilla == '"' ? kCorteValorDoble : kCorteValorSimple);
#endif
}

// A name's bytes packed, for comparing names of up to eight bytes at once; the buffer's slack
// makes the load safe. The mask keeps the name's own bytes, the lowest on the processors this
// is built for.
static_assert(std::endian::native == std::endian::little);
inline std::uint64_t Empacar(const char* p, std::size_t largo) {
    std::uint64_t x;
    std::memcpy(&x, p, 8);
    return largo >= 8 ? x : x & ((std::uint64_t{1} << (8 * largo)) - 1);
}

}  // namespace manifiesto::xlsx
