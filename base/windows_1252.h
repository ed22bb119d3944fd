#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>

namespace manifiesto {

// Windows-1252 as Windows converts it: the one table of the page in the program, for reading
// (old .xls text, INI files) and for writing (the cargo suite's files). Both directions are
// Windows' own, asked of Windows by tools/tabla_1252 and checked against it under Wine.
//
// Reading, byte to character (MultiByteToWideChar): ASCII and 0xA0 to 0xFF are the code points
// of the same number, 0x80 to 0x9F the page's typographic characters. The five bytes the page
// leaves undefined, 0x81, 0x8D, 0x8F, 0x90 and 0x9D, read as the C1 controls of the same
// number (U+0081 and so on), as Windows reads them, rather than as U+FFFD: Excel on Windows
// decodes an old workbook's text with that conversion, so the .xls reader shows what Excel
// showed, an INI file reads as on Windows, and no byte is lost on its way to UTF-8 and back.
//
// Writing, character to byte (WideCharToMultiByte, no flags): those five C1 controls go back
// to their bytes, as Windows writes them; every other character the page lacks gets Windows'
// best fit where it has one ("Ł" is written "L", "Ş" "S", a fullwidth "Ａ" "A"), else "?".
// Linux thereby writes the same bytes as Windows for the same text.

// The characters of bytes 0x80 to 0xFF.
const std::array<char16_t, 128>& AltosWindows1252();

inline char16_t CaracterWindows1252(unsigned char byte) {
    return byte < 0x80 ? byte : AltosWindows1252()[byte - 0x80];
}

// The byte Windows writes for one UTF-16 unit; "?" where it has none.
char ByteWindows1252(char16_t unidad);

// UTF-8 text to the page's bytes, as Windows converts its UTF-16 form: a character outside
// the BMP (two UTF-16 units) gives "??", every byte that does not start a well-formed sequence
// one "?" (it is U+FFFD on the way).
std::string Utf8AWindows1252(std::string_view utf8);
std::string Windows1252AUtf8(std::string_view bytes);

namespace detalle1252 {
struct Unidad1252 {
    char16_t unidad;
    unsigned char byte;
};
// Generated from Windows (base/windows_1252_tabla.cpp).
extern const std::array<char16_t, 128> kAltos;
extern const std::span<const Unidad1252> kUnidades;  // sorted by unit
}  // namespace detalle1252

}  // namespace manifiesto
