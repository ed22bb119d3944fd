#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace manifiesto::xlsx {

constexpr std::uint32_t kUltimaFila = 1048576;   // row 1048576
constexpr std::uint32_t kUltimaColumna = 16384;  // column XFD
// Excel holds at most 32,767 characters in a cell; far past that a text only costs memory.
constexpr std::size_t kTextoMaximoCelda = 32u << 20;

struct Referencia {
    std::uint32_t fila = 0;
    std::uint32_t columna = 0;
};

// The pieces of a reference, for the sheet's fast paths as much as for LeerReferencia, so that a
// reference reads alike on either: from `p`, not past `fin`, the letters of a column (either
// case, three at most: XFD is the last) added into `columna` (A is 1), and the digits of a row
// (seven at most) into `fila`. Each returns where it stopped; the caller checks the bounds.
inline const char* LeerLetrasColumna(const char* p, const char* fin, std::uint32_t& columna) {
    const char* const tope = fin - p > 3 ? p + 3 : fin;
    for (; p < tope; ++p) {
        // Setting the bit of lower case maps 'A'..'Z' onto 'a'..'z' and nothing else there.
        const auto letra = static_cast<unsigned char>((*p | 0x20) - 'a');
        if (letra >= 26)
            break;
        columna = columna * 26 + letra + 1u;
    }
    return p;
}
inline const char* LeerDigitosFila(const char* p, const char* fin, std::uint32_t& fila) {
    const char* const tope = fin - p > 7 ? p + 7 : fin;
    for (; p < tope; ++p) {
        const auto digito = static_cast<unsigned char>(*p - '0');
        if (digito >= 10)
            break;
        fila = fila * 10 + digito;
    }
    return p;
}

// "B7" and the like, within A1:XFD1048576; nothing for anything else ("$B$7" included: cell
// references in a sheet's cells never carry dollars).
std::optional<Referencia> LeerReferencia(std::string_view texto);

// A row number attribute within 1..1048576.
std::optional<std::uint32_t> LeerNumeroFila(std::string_view texto);

}  // namespace manifiesto::xlsx
