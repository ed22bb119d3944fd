#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace manifiesto::html {

// The most bytes a character reference the readers decode takes after its '&'.
inline constexpr std::size_t kReferenciaMaxima = 40;

// The character reference at the start of `texto` (what follows an '&'), as a browser reads it
// in a page's text: &#233; and &#xE9; by number (0, surrogates and values past U+10FFFF as
// U+FFFD, 0x80 to 0x9F as Windows-1252 has them), and the names of HTML 4 that pages use:
// amp, lt, gt, quot, apos, the Latin-1 letters and signs (aacute, ntilde, nbsp...) and the
// typographic ones (euro, ndash, hellip...). Appends the character to `utf8` and returns the
// bytes the reference takes, its ';' included; 0, appending nothing, where there is none (the
// '&' is then text).
std::size_t LeerReferencia(std::string_view texto, std::string& utf8);

}  // namespace manifiesto::html
