#pragma once

// Searches over the scanner's buffer. Each gives the first byte in [p, fin) of a kind, or fin.
// Runs are short in workbook XML (a name, a number, a cell reference): sixteen bytes compared at
// once end them without a mispredicted branch per byte. The loads may look up to 15 bytes past
// `fin`: the buffer keeps kHolguraXml bytes more than it ever fills.

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace manifiesto::xlsx {

inline constexpr std::size_t kHolguraXml = 16;

namespace busqueda {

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

inline bool NombreAscii(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == ':' || c == '.' || c == '-';
}

}  // namespace busqueda

// The end of a run of ASCII name characters ([A-Za-z0-9_:.-]).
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
    while (p < fin && busqueda::NombreAscii(*p))
        ++p;
    return p;
#endif
}

// The end of a run of plain text: '<', '&', CR or ']'.
inline const char* FinTexto(const char* p, const char* fin) {
#if defined(__SSE2__)
    using namespace busqueda;
    return PrimeroQue(p, fin, [](__m128i v) {
        return _mm_or_si128(_mm_or_si128(Igual(v, '<'), Igual(v, '&')),
                            _mm_or_si128(Igual(v, '\r'), Igual(v, ']')));
    });
#else
    while (p < fin && *p != '<' && *p != '&' && *p != '\r' && *p != ']')
        ++p;
    return p;
#endif
}

// The end of a run of an attribute value that needs no change: its quote, '<', '&', or white
// space other than the blank. (Checked text holds no other control characters.)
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
    while (p < fin && *p != comilla && *p != '<' && *p != '&' &&
           static_cast<unsigned char>(*p) >= 0x20)
        ++p;
    return p;
#endif
}

// A name's bytes packed, for comparing names of up to eight bytes at once; the buffer's slack
// makes the load safe.
inline std::uint64_t Empacar(const char* p, std::size_t largo) {
    std::uint64_t x;
    std::memcpy(&x, p, 8);
    return largo >= 8 ? x : x & ((std::uint64_t{1} << (8 * largo)) - 1);
}

}  // namespace manifiesto::xlsx
