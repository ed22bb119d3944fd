#pragma once

#include <string>

namespace manifiesto::xlsx {

// Decodes the _xHHHH_ escapes with which spreadsheet programs store characters that XML cannot
// carry (control characters among them); "_x005F_" is a literal underscore. UTF-16 surrogate
// pairs are joined; a lone surrogate becomes U+FFFD.
void DecodificarEscapes(std::string& texto);

}  // namespace manifiesto::xlsx
