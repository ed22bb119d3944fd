#pragma once

#include <optional>
#include <string_view>

namespace manifiesto::ods {

// The days an office:time-value stands for: an ISO 8601 duration as OpenDocument writers put a
// time of day ("PT10H30M00S", "PT10H30M15.5S", "-PT1H", "P1DT2H"). Years and months, which have
// no fixed length, are only taken when zero ("P0Y0M0DT10H00M00S", as older writers put it).
std::optional<double> DiasDeDuracion(std::string_view texto);

// Whether a cell's text is what the spreadsheet program shows for an error value: Excel's seven
// ("#N/A", "#DIV/0!"...) or LibreOffice's own "Err:502" and the like.
bool EsTextoDeError(std::string_view texto);

}  // namespace manifiesto::ods
