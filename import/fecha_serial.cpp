#include "import/fecha_serial.h"

#include <cmath>

namespace manifiesto {

namespace {

constexpr double kUltimoSerial = 2958466.0;  // 1 January 10000

// Civil date of a day count from 1970-01-01 (proleptic Gregorian calendar).
void CivilDeDias(long long dias, int& anio, int& mes, int& dia) {
    dias += 719468;
    const long long era = (dias >= 0 ? dias : dias - 146096) / 146097;
    const long long diaEra = dias - era * 146097;
    const long long anioEra = (diaEra - diaEra / 1460 + diaEra / 36524 - diaEra / 146096) / 365;
    const long long diaAnio = diaEra - (365 * anioEra + anioEra / 4 - anioEra / 100);
    const long long mp = (5 * diaAnio + 2) / 153;
    dia = static_cast<int>(diaAnio - (153 * mp + 2) / 5 + 1);
    mes = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    anio = static_cast<int>(anioEra + era * 400 + (mes <= 2 ? 1 : 0));
}

}  // namespace

std::optional<FechaHora> FechaDeSerial(double serial) {
    if (!(serial >= 0) || serial >= kUltimoSerial)
        return std::nullopt;
    if (serial >= 60 && serial < 61)
        return std::nullopt;
    // The automation date counts days from 30/12/1899; below 60 Excel's count is one behind.
    const double ole = (serial >= 1 && serial < 60) ? serial + 1 : serial;

    auto segundos = static_cast<long long>(std::llround(ole * 86400.0));
    long long dias = segundos / 86400;
    segundos %= 86400;
    FechaHora fecha;
    fecha.tieneDia = dias != 0;
    fecha.hora = static_cast<int>(segundos / 3600);
    fecha.minuto = static_cast<int>(segundos / 60 % 60);
    fecha.segundo = static_cast<int>(segundos % 60);
    if (dias >= 2958466)
        return std::nullopt;  // rounded past the last second of 9999
    // 30/12/1899 is day -25569 from 01/01/1970.
    CivilDeDias(dias - 25569, fecha.anio, fecha.mes, fecha.dia);
    return fecha;
}

}  // namespace manifiesto
