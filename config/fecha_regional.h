#pragma once

#include <string>

#include "base/regional.h"

namespace manifiesto {

// A calendar date as text in the user's short date format (what DateToStr gives).
std::string FechaCorta(const ConfiguracionRegional& regional, int anio, int mes, int dia);

// A time of day as text in the user's time format.
std::string HoraRegional(const ConfiguracionRegional& regional, int hora, int minuto, int segundo);

}  // namespace manifiesto
