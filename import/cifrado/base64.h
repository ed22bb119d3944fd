#pragma once

#include <string>
#include <string_view>

namespace manifiesto::cifrado {

// Base64 as the XML of a workbook's encryption writes its salts and keys (Nettle's decoder;
// white space between the characters is passed over). Throws Error when the text is not
// Base64.
std::string DecodificarBase64(std::string_view texto);

}  // namespace manifiesto::cifrado
