#pragma once

#include <optional>

namespace manifiesto {

// A date and time of day as the automation date type carries them.
struct FechaHora {
    int anio = 0, mes = 0, dia = 0;
    int hora = 0, minuto = 0, segundo = 0;
    bool tieneDia = false;  // false when the serial has no whole-day part: a time alone
};

// The date a serial of the 1900 date system stands for, rounded to the second. Serials 1 to 59
// are one day off from a plain count (Excel counts a 29 February 1900 that never was); serial 60
// is that day itself, which the automation date type cannot hold: no date then, and the cell
// reads as the plain number. No date either below 0 or past 31/12/9999.
std::optional<FechaHora> FechaDeSerial(double serial);

}  // namespace manifiesto
