#pragma once

#include <string>
#include <string_view>

namespace manifiesto {

// Removes from both ends every character whose code is U+0020 or below; other white space
// (the no-break space among it) stays. Works on UTF-8 bytes, whose multi-byte sequences never
// hold a byte at or below 0x20.
std::string Recortar(std::string_view texto);

// Upper-cases the ASCII letters a to z and nothing else.
std::string MayusculasAscii(std::string_view texto);

}  // namespace manifiesto
