#pragma once

#include <string>
#include <string_view>

namespace manifiesto {

// Removes from both ends every character whose code is U+0020 or below; other white space
// (the no-break space among it) stays. Works on UTF-8 bytes, whose multi-byte sequences never
// hold a byte at or below 0x20.
std::string Recortar(std::string_view texto);

// What Recortar keeps, as a view of `texto`: for the readers and the export, which trim every
// cell they take and need no copy of it.
inline std::string_view Recortada(std::string_view texto) {
    // Nearly every text has nothing to trim: two looks tell.
    if (!texto.empty() && static_cast<unsigned char>(texto.front()) > 0x20 &&
        static_cast<unsigned char>(texto.back()) > 0x20) [[likely]]
        return texto;
    while (!texto.empty() && static_cast<unsigned char>(texto.front()) <= 0x20)
        texto.remove_prefix(1);
    while (!texto.empty() && static_cast<unsigned char>(texto.back()) <= 0x20)
        texto.remove_suffix(1);
    return texto;
}

// Upper-cases the ASCII letters a to z and nothing else.
std::string MayusculasAscii(std::string_view texto);

}  // namespace manifiesto
