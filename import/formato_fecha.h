#pragma once

#include <optional>
#include <string_view>

namespace manifiesto {

// Whether a cell's number is a date or a time, by its number format: the same rule for every
// workbook format.

// Whether a built-in number format id stands for a date or a time.
bool EsFormatoFechaIntegrado(int id);

// Whether a format code shows a date or a time: its first section, once quoted text, escaped
// characters, fill and padding characters and bracketed parts other than elapsed [h], [m],
// [s] are set aside, still holds a d, m, y, h or s.
bool EsCodigoFecha(std::string_view codigo);

// The workbook's own code for the id when it defines one, else the built-in ids.
bool EsFormatoFecha(int id, std::optional<std::string_view> codigo);

}  // namespace manifiesto
