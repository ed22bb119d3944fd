#pragma once

#include <optional>
#include <string_view>

namespace manifiesto::xlsx {

// The serial in the 1900 date system of an ISO 8601 date-time as t="d" cells hold it:
// "2024-03-15", "2024-03-15T10:30:00", "2024-03-15T10:30:00.5Z", or a time alone "10:30:00".
// A zone offset is ignored, as spreadsheet programs do.
std::optional<double> SerialDeFechaIso(std::string_view texto);

}  // namespace manifiesto::xlsx
