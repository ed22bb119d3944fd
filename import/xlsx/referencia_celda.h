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

// "B7" and the like, within A1:XFD1048576; nothing for anything else ("$B$7" included: cell
// references in a sheet's cells never carry dollars).
std::optional<Referencia> LeerReferencia(std::string_view texto);

// A row number attribute within 1..1048576.
std::optional<std::uint32_t> LeerNumeroFila(std::string_view texto);

}  // namespace manifiesto::xlsx
