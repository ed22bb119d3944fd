#pragma once

#include <string_view>

namespace manifiesto::xml2003 {

// Whether a style's NumberFormat shows numbers as dates or times. Excel 2003 names its built-in
// formats ("Short Date", "Fixed", "Currency"...) instead of writing their codes, and some of
// those names hold the letters a date code is told by; any other text is a format code.
bool EsFormatoFechaXml2003(std::string_view formato);

}  // namespace manifiesto::xml2003
