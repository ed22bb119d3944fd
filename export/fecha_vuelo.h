#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "base/regional.h"

namespace manifiesto {

struct FechaVuelo {
    int anio = 0;
    int mes = 0;
    int dia = 0;
    bool operator==(const FechaVuelo&) const = default;
};

// The flight date as the user typed it under the regional short-date settings: the order of
// day, month and year from the first d, m, y or e of the pattern; three runs of digits between
// date separators, blanks skipped before each number and each separator, one more separator
// after the last number allowed. One- and two-digit years fall in the hundred years that begin
// fifty years before anioActual. Nothing when the text is not a valid date.
std::optional<FechaVuelo> ConvertirFecha(std::string_view texto,
                                         const ConfiguracionRegional& regional, int anioActual);

// "yyyy-mm-dd", for the command line.
std::optional<FechaVuelo> ConvertirFechaIso(std::string_view texto);

// The date as a user would type it under the regional settings, with a four-digit year, so
// that ConvertirFecha gives it back whatever the pattern's year width.
std::string TextoFechaRegional(const FechaVuelo& fecha, const ConfiguracionRegional& regional);

// "yyyyMMdd", as the cargo suite reads it.
std::string TextoFechaArchivo(const FechaVuelo& fecha);

}  // namespace manifiesto
