#pragma once

#include <string>
#include <string_view>

namespace manifiesto {

// Appends one code point as UTF-8; surrogates and values past U+10FFFF become U+FFFD.
void AnadirUtf8(std::string& destino, char32_t codigo);

// UTF-16 to UTF-8; an unpaired surrogate becomes U+FFFD.
std::string Utf16AUtf8(std::u16string_view texto);

// UTF-16 held as bytes (a file's contents after its byte-order mark) to UTF-8; a trailing odd
// byte is dropped.
std::string Utf16BytesAUtf8(std::string_view bytes, bool bigEndian);

// UTF-8 to UTF-16; every byte that does not start a well-formed sequence becomes U+FFFD.
std::u16string Utf8AUtf16(std::string_view texto);

// Reads the code point that starts at `posicion` and moves past it. A byte that does not start
// a well-formed sequence reads as U+FFFD and moves one byte.
char32_t LeerUtf8(std::string_view texto, std::size_t& posicion);

}  // namespace manifiesto
