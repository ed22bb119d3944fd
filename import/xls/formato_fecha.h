#pragma once

#include <optional>
#include <string_view>

namespace manifiesto::xls {

// Whether a number shown with this number format is a date or a time: the format's own code when
// the workbook defines one for the id, else the built-in date and time ids.
bool EsFormatoFecha(int id, std::optional<std::string_view> codigo);

// Whether a format code is a date or time code: in its first section, with quoted text, the
// character after \ _ and *, and bracketed parts other than elapsed time ([h], [mm], [s]...)
// left aside, a d, m, y, h or s remains. The same rule as the .xlsx reader's.
bool EsCodigoFecha(std::string_view codigo);

}  // namespace manifiesto::xls
