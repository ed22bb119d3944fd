#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace manifiesto::cli {

// Appends a UTF-8 text as a JSON string, quotes included: the quote, the backslash and the
// control characters are escaped; every other byte goes as it is.
void AgregarJson(std::string& salida, std::string_view texto);

// The most bytes EscaparJson writes for `bytes` bytes of text ("\u001f" for each).
constexpr std::size_t EspacioJson(std::size_t bytes) {
    return 6 * bytes;
}
// Writes the text's bytes as they stand inside a JSON string, escaped as AgregarJson escapes
// them, to `destino`, which has room for EspacioJson(texto.size()) bytes; returns where they end.
char* EscaparJson(char* destino, std::string_view texto);

}  // namespace manifiesto::cli
