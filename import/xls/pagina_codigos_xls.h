#pragma once

#include <array>
#include <string>

namespace manifiesto {

// The upper half of a single-byte code page by its Windows number (Excel's own 32768 and 32769
// included), or nullptr when the page is not one of those known here.
const std::array<char16_t, 128>* PaginaUnByte(int numero);

}  // namespace manifiesto
