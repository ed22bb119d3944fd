#pragma once

#include <string_view>

namespace manifiesto::xlsx {

// Whether a built-in number format id stands for a date or a time.
bool EsFormatoFechaIntegrado(int id);

// Whether a format code shows a date or a time: its first section, once quoted text, escaped
// characters, fill and padding characters and bracketed parts other than elapsed [h], [m],
// [s] are set aside, still holds a d, m, y, h or s.
bool EsCodigoFecha(std::string_view codigo);

}  // namespace manifiesto::xlsx
