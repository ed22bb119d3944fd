/*
 * Builds fixed-width values from raw record bytes, each wider read made of two narrower ones, so
 * that the result does not depend on the host's byte order.
 */
#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>

namespace manifiesto::xls {

// Little-endian integers from bytes whose length the caller has already checked.
inline std::uint16_t U16(std::string_view b, std::size_t pos) {
    // Going through unsigned char keeps a byte of 0x80 or more from sign-extending over the other
    // one: bytes 34 92 give 0x9234.
    return static_cast<std::uint16_t>(static_cast<unsigned char>(b[pos]) |
                                      (static_cast<unsigned char>(b[pos + 1]) << 8));
}

inline std::uint32_t U32(std::string_view b, std::size_t pos) {
    return static_cast<std::uint32_t>(U16(b, pos)) |
           (static_cast<std::uint32_t>(U16(b, pos + 2)) << 16);
}

inline std::uint64_t U64(std::string_view b, std::size_t pos) {
    return static_cast<std::uint64_t>(U32(b, pos)) |
           (static_cast<std::uint64_t>(U32(b, pos + 4)) << 32);
}

inline double Doble(std::string_view b, std::size_t pos) {
    const std::uint64_t bits = U64(b, pos);
    double valor;
    std::memcpy(&valor, &bits, sizeof valor);
    return valor;
}

}  // namespace manifiesto::xls
