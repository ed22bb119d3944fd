#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace manifiesto {

namespace detalle {

// The first and the last word of n bytes (from one word to two), both read before either is
// written.
template <typename Palabra>
void PrimeraYUltima(char* destino, const char* origen, std::size_t n) {
    Palabra primera;
    Palabra ultima;
    std::memcpy(&primera, origen, sizeof primera);
    std::memcpy(&ultima, origen + n - sizeof ultima, sizeof ultima);
    std::memcpy(destino, &primera, sizeof primera);
    std::memcpy(destino + n - sizeof ultima, &ultima, sizeof ultima);
}

}  // namespace detalle

// Copies n bytes (up to sixteen) a word at a time, the last word overlapping the one before:
// without the call that a copy of a varying length costs, nor a loop a byte at a time.
inline void CopiarCorto(char* destino, const char* origen, std::size_t n) {
    if (n >= 8) {
        detalle::PrimeraYUltima<std::uint64_t>(destino, origen, n);
    } else if (n >= 4) {
        detalle::PrimeraYUltima<std::uint32_t>(destino, origen, n);
    } else if (n > 0) {
        const char primero = origen[0];
        const char medio = origen[n / 2];
        const char ultimo = origen[n - 1];
        destino[0] = primero;
        destino[n / 2] = medio;
        destino[n - 1] = ultimo;
    }
}

}  // namespace manifiesto
