#pragma once

#include <string>
#include <string_view>

namespace manifiesto::cli {

// Appends a UTF-8 text as a JSON string, quotes included: the quote, the backslash and the
// control characters are escaped; every other byte goes as it is.
void AgregarJson(std::string& salida, std::string_view texto);

}  // namespace manifiesto::cli
