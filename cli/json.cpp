#include "cli/json.h"

#include <array>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace manifiesto::cli {
namespace {

constexpr std::array<bool, 256> kEscapar = [] {
    std::array<bool, 256> t{};
    for (int c = 0; c < 0x20; ++c)
        t[static_cast<std::size_t>(c)] = true;
    t['"'] = t['\\'] = t[0x7F] = true;
    return t;
}();

bool NecesitaEscape(char c) {
    return kEscapar[static_cast<unsigned char>(c)];
}

// Whether any of eight bytes needs escaping, all eight tested at once: a byte below 0x20, or
// equal to '"', '\\' or 0x7F. (Set bits may land on the wrong byte; whether there is one is
// exact.)
bool OchoNecesitan(std::uint64_t x) {
    constexpr std::uint64_t kUnos = 0x0101010101010101u;
    constexpr std::uint64_t kAltos = 0x8080808080808080u;
    const auto cero = [](std::uint64_t v) { return (v - kUnos) & ~v & kAltos; };
    const std::uint64_t menor = (x - kUnos * 0x20) & ~x & kAltos;
    return (menor | cero(x ^ (kUnos * '"')) | cero(x ^ (kUnos * '\\')) |
            cero(x ^ (kUnos * 0x7F))) != 0;
}

char* EscaparUno(char* destino, char c) {
    if (!NecesitaEscape(c)) {
        *destino++ = c;
        return destino;
    }
    const auto dos = [&](char segundo) {
        destino[0] = '\\';
        destino[1] = segundo;
        return destino + 2;
    };
    switch (c) {
        case '"':
            return dos('"');
        case '\\':
            return dos('\\');
        case '\n':
            return dos('n');
        case '\r':
            return dos('r');
        case '\t':
            return dos('t');
        default: {
            static constexpr char kHex[] = "0123456789abcdef";
            const auto b = static_cast<unsigned char>(c);
            std::memcpy(destino, "\\u00", 4);
            destino[4] = kHex[b >> 4];
            destino[5] = kHex[b & 0xF];
            return destino + 6;
        }
    }
}

// From the first byte that needs escaping on: eight bytes at a time while none does.
char* EscaparResto(char* destino, const char* p, const char* fin) {
    while (fin - p >= 8) {
        std::uint64_t ocho = 0;
        std::memcpy(&ocho, p, 8);
        if (!OchoNecesitan(ocho)) {
            std::memcpy(destino, &ocho, 8);
            destino += 8;
            p += 8;
            continue;
        }
        for (int i = 0; i < 8; ++i)
            destino = EscaparUno(destino, *p++);
    }
    while (p < fin)
        destino = EscaparUno(destino, *p++);
    return destino;
}

// Fewer than eight bytes: gathered into one word by two loads that overlap (each byte of the
// word one of the text's), tested at once and stored the same way.
char* EscaparCorto(char* destino, const char* p, std::size_t n) {
    if (n >= 4) {
        std::uint32_t primeros = 0;
        std::uint32_t ultimos = 0;
        std::memcpy(&primeros, p, 4);
        std::memcpy(&ultimos, p + n - 4, 4);
        if (!OchoNecesitan(primeros | std::uint64_t{ultimos} << 32)) {
            std::memcpy(destino, &primeros, 4);
            std::memcpy(destino + n - 4, &ultimos, 4);
            return destino + n;
        }
    } else if (n >= 2) {
        std::uint16_t primeros = 0;
        std::uint16_t ultimos = 0;
        std::memcpy(&primeros, p, 2);
        std::memcpy(&ultimos, p + n - 2, 2);
        if (!OchoNecesitan((primeros | std::uint64_t{ultimos} << 16) * 0x0000000100000001u)) {
            std::memcpy(destino, &primeros, 2);
            std::memcpy(destino + n - 2, &ultimos, 2);
            return destino + n;
        }
    }
    return EscaparResto(destino, p, p + n);
}

#if defined(__SSE2__)
// Whether any of sixteen bytes needs escaping.
bool DieciseisNecesitan(__m128i v) {
    const __m128i control =
        _mm_cmpeq_epi8(_mm_max_epu8(v, _mm_set1_epi8(0x1F)), _mm_set1_epi8(0x1F));
    const __m128i marcas =
        _mm_or_si128(_mm_or_si128(control, _mm_cmpeq_epi8(v, _mm_set1_epi8('"'))),
                     _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('\\')),
                                  _mm_cmpeq_epi8(v, _mm_set1_epi8(0x7F))));
    return _mm_movemask_epi8(marcas) != 0;
}
#endif

}  // namespace

// Texts are copied a word at a time while nothing in them needs escaping, which is nearly
// always; the last word of a text overlaps the one before it rather than going byte by byte.
char* EscaparJson(char* destino, std::string_view texto) {
    const char* const p = texto.data();
    const std::size_t n = texto.size();
    if (n < 8)
        return EscaparCorto(destino, p, n);
#if defined(__SSE2__)
    const auto cargar = [](const char* q) {
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(q));
    };
    const auto guardar = [](char* q, __m128i v) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(q), v);
    };
    if (n < 16) {
        const __m128i primeros = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
        const __m128i ultimos = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + n - 8));
        if (DieciseisNecesitan(_mm_unpacklo_epi64(primeros, ultimos)))
            return EscaparResto(destino, p, p + n);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(destino), primeros);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(destino + n - 8), ultimos);
        return destino + n;
    }
    std::size_t i = 0;
    for (; i + 16 <= n; i += 16) {
        const __m128i v = cargar(p + i);
        if (DieciseisNecesitan(v))
            return EscaparResto(destino + i, p + i, p + n);
        guardar(destino + i, v);
    }
    if (i < n) {
        const __m128i v = cargar(p + n - 16);
        if (DieciseisNecesitan(v))
            return EscaparResto(destino + i, p + i, p + n);
        guardar(destino + n - 16, v);
    }
    return destino + n;
#else
    return EscaparResto(destino, p, p + n);
#endif
}

void AgregarJson(std::string& salida, std::string_view texto) {
    const std::size_t inicio = salida.size();
    salida.resize(inicio + EspacioJson(texto.size()) + 2);
    char* p = salida.data() + inicio;
    *p++ = '"';
    p = EscaparJson(p, texto);
    *p++ = '"';
    salida.resize(static_cast<std::size_t>(p - salida.data()));
}

}  // namespace manifiesto::cli
