#include "import/xlsx/crc32.h"

#include <zlib.h>

#if defined(__x86_64__) || defined(__i386__)
#define MANIFIESTO_CRC_PLEGADO 1
#include <immintrin.h>
#endif

namespace manifiesto::xlsx {

namespace {

#if MANIFIESTO_CRC_PLEGADO

// Folding as in Intel's "Fast CRC Computation for Generic Polynomials Using PCLMULQDQ" (2009),
// for the reflected polynomial 0xEDB88320: constants to carry a lane 512 bits on (four lanes at
// once) and 128 bits on, to go from 64 bits to 32, and the polynomial with its Barrett quotient.
// A test holds the result to zlib's over every length and alignment that matters.
#define MANIFIESTO_CLMUL __attribute__((target("pclmul,sse2")))

MANIFIESTO_CLMUL inline __m128i Cargar(const unsigned char* p) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

// The lane carried 128 bits (or 512) further on, where `datos` join it.
MANIFIESTO_CLMUL inline __m128i Plegar(__m128i x, __m128i k, __m128i datos) {
    return _mm_xor_si128(
        _mm_xor_si128(_mm_clmulepi64_si128(x, k, 0x00), _mm_clmulepi64_si128(x, k, 0x11)), datos);
}

// The raw register (not inverted) after `n` bytes, `n` a multiple of 16 and at least 64.
MANIFIESTO_CLMUL std::uint32_t Plegado(std::uint32_t registro, const unsigned char* p,
                                       std::size_t n) {
    const __m128i k1k2 = _mm_set_epi64x(0x1c6e41596, 0x154442bd4);
    const __m128i k3k4 = _mm_set_epi64x(0x0ccaa009e, 0x1751997d0);
    const __m128i k5 = _mm_set_epi64x(0, 0x163cd6124);
    const __m128i polinomio = _mm_set_epi64x(0x1f7011641, 0x1db710641);
    const __m128i bajos32 = _mm_set_epi32(0, 0, 0, -1);

    __m128i x1 = _mm_xor_si128(Cargar(p), _mm_cvtsi32_si128(static_cast<int>(registro)));
    __m128i x2 = Cargar(p + 16);
    __m128i x3 = Cargar(p + 32);
    __m128i x4 = Cargar(p + 48);
    for (p += 64, n -= 64; n >= 64; p += 64, n -= 64) {
        x1 = Plegar(x1, k1k2, Cargar(p));
        x2 = Plegar(x2, k1k2, Cargar(p + 16));
        x3 = Plegar(x3, k1k2, Cargar(p + 32));
        x4 = Plegar(x4, k1k2, Cargar(p + 48));
    }
    x1 = Plegar(x1, k3k4, x2);
    x1 = Plegar(x1, k3k4, x3);
    x1 = Plegar(x1, k3k4, x4);
    for (; n >= 16; p += 16, n -= 16)
        x1 = Plegar(x1, k3k4, Cargar(p));

    // 128 bits to 64, 64 to 32, then the Barrett reduction to the remainder.
    x1 = _mm_xor_si128(_mm_srli_si128(x1, 8), _mm_clmulepi64_si128(x1, k3k4, 0x10));
    x1 = _mm_xor_si128(_mm_srli_si128(x1, 4),
                       _mm_clmulepi64_si128(_mm_and_si128(x1, bajos32), k5, 0x00));
    __m128i t = _mm_clmulepi64_si128(_mm_and_si128(x1, bajos32), polinomio, 0x10);
    t = _mm_clmulepi64_si128(_mm_and_si128(t, bajos32), polinomio, 0x00);
    x1 = _mm_xor_si128(x1, t);
    return static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_srli_si128(x1, 4)));
}

bool HayPlegado() {
    static const bool hay = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("pclmul") != 0;
    }();
    return hay;
}

#endif

}  // namespace

std::uint32_t Crc32(std::uint32_t crc, const void* datos, std::size_t largo) {
    const auto* p = static_cast<const unsigned char*>(datos);
#if MANIFIESTO_CRC_PLEGADO
    if (largo >= 64 && HayPlegado()) {
        const std::size_t plegados = largo & ~std::size_t{15};
        crc = ~Plegado(~crc, p, plegados);
        p += plegados;
        largo -= plegados;
    }
#endif
    return static_cast<std::uint32_t>(crc32_z(crc, p, largo));
}

}  // namespace manifiesto::xlsx
