/*
 * Scans raw bytes for well-formed UTF-8 that XML allows, and encodes single code points.
 * ValidarUtf8 tries 64 bytes, then 8, then one character, and goes back to the widest step after
 * each character taken singly. Multi-byte sequences are decoded and put to CaracterXml, so
 * surrogates and U+FFFE stop the scan just as malformed bytes do. Position, line count and verdict
 * travel through the arguments, so a scan can resume from the returned pointer.
 */
#include "import/xlsx/utf8_xml.h"

#include <algorithm>
#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace manifiesto::xlsx {

bool CaracterXml(std::uint32_t c) {
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) ||
           (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}

// `invalido` is only ever set to true here, so the caller must clear it beforehand.
const char* ValidarUtf8(const char* p, const char* fin, bool& invalido, std::uint64_t& lineas) {
    constexpr std::uint64_t k20 = 0x2020202020202020ull;
    constexpr std::uint64_t k80 = 0x8080808080808080ull;
    while (p < fin) {
#if defined(__SSE2__)
        // 64 bytes at a time while all are printable ASCII or line feeds: a signed compare
        // finds both the bytes below 0x20 and those from 0x80; line feeds are let through and
        // counted.
        const __m128i espacio = _mm_set1_epi8(0x20);
        const __m128i avance = _mm_set1_epi8('\n');
        while (fin - p >= 64) {
            __m128i avances[4];
            __m128i malos = _mm_setzero_si128();
            __m128i alguno = _mm_setzero_si128();
            for (int i = 0; i < 4; ++i) {
                const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * i));
                avances[i] = _mm_cmpeq_epi8(v, avance);
                malos =
                    _mm_or_si128(malos, _mm_andnot_si128(avances[i], _mm_cmplt_epi8(v, espacio)));
                alguno = _mm_or_si128(alguno, avances[i]);
            }
            if (_mm_movemask_epi8(malos) != 0)
                break;
            // Counted only once the block is accepted: a refused block is walked again below, and
            // its line feeds would otherwise count twice.
            if (_mm_movemask_epi8(alguno) != 0) {
                for (const __m128i& a : avances)
                    lineas += static_cast<unsigned>(
                        std::popcount(static_cast<unsigned>(_mm_movemask_epi8(a))));
            }
            p += 64;
        }
#endif
        // Eight bytes at a time while all are printable ASCII: a byte >= 0x80 or < 0x20 sets a
        // high bit here. Line ends take the byte-wise way below without leaving the loop.
        while (fin - p >= 8) {
            std::uint64_t x;
            std::memcpy(&x, p, 8);
            // 0x0A - 0x20 wraps to 0xEA, high bit set; 0x7F - 0x20 gives 0x5F, clear. A borrow can
            // flag a good neighbour, but only when a lower byte was already below 0x20, so the
            // test as a whole stays exact.
            if (((x | (x - k20)) & k80) != 0)
                break;
            p += 8;
        }
        if (p == fin)
            break;
        const auto c = static_cast<unsigned char>(*p);
        if (c < 0x80) {
            if (c < 0x20) {
                if (c == '\n') {
                    ++lineas;
                } else if (c != '\t' && c != '\r') {
                    invalido = true;
                    return p;
                }
            }
            ++p;
            continue;
        }
        int largo = 0;
        std::uint32_t punto = 0;
        // C0 and C1 could only begin overlong forms, F5 and above pass U+10FFFF, and 80 to BF
        // cannot lead.
        if (c >= 0xC2 && c <= 0xDF) {
            largo = 2;
            punto = c & 0x1Fu;
        } else if (c >= 0xE0 && c <= 0xEF) {
            largo = 3;
            punto = c & 0x0Fu;
        } else if (c >= 0xF0 && c <= 0xF4) {
            largo = 4;
            punto = c & 0x07u;
        } else {
            invalido = true;
            return p;
        }
        // Continuation bytes at hand are checked even when the sequence is cut, so a bad one is
        // reported at once.
        const auto disponibles = static_cast<int>(std::min<std::ptrdiff_t>(fin - p, largo));
        for (int i = 1; i < disponibles; ++i) {
            const auto b = static_cast<unsigned char>(p[i]);
            if ((b & 0xC0u) != 0x80u) {
                invalido = true;
                return p;
            }
            // E2 82 AC goes 0x2, 0x82, 0x20AC.
            punto = punto << 6 | (b & 0x3Fu);
        }
        if (disponibles < largo)
            return p;  // completed by the next read, or refused at the end
        // Overlong forms: E0 80 80 decodes to 0, which needs one byte.
        const bool corto = (largo == 3 && punto < 0x800) || (largo == 4 && punto < 0x10000);
        if (corto || !CaracterXml(punto)) {
            invalido = true;
            return p;
        }
        p += largo;
    }
    return p;
}

// The range is not checked: `c` must be at most 0x10FFFF. U+00E9 gives C3 A9.
void Utf8(std::uint32_t c, std::string& destino) {
    if (c < 0x80) {
        destino += static_cast<char>(c);
    } else if (c < 0x800) {
        destino += static_cast<char>(0xC0 | c >> 6);
        destino += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        destino += static_cast<char>(0xE0 | c >> 12);
        destino += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        destino += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        destino += static_cast<char>(0xF0 | c >> 18);
        destino += static_cast<char>(0x80 | (c >> 12 & 0x3F));
        destino += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        destino += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Holds only up to U+00FF; the two exceptions are the multiplication and division signs.
bool InicioNombreLatino(std::uint32_t c) {
    return c >= 0xC0 && c != 0xD7 && c != 0xF7;
}

bool NombreLatino(std::uint32_t c) {
    return c == 0xB7 || InicioNombreLatino(c);
}

}  // namespace manifiesto::xlsx
