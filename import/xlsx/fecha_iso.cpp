/*
 * Turns ISO 8601 text into a spreadsheet serial: whole days from the civil date, plus the time as
 * a fraction of a day. The small readers share one view and consume it from the front, so they
 * must run in the order of the text; any refusal ends in nullopt.
 */
#include "import/xlsx/fecha_iso.h"

#include <charconv>

namespace manifiesto::xlsx {

namespace {

// Takes exactly `digitos` digits and leaves `t` untouched on failure. The digits are checked
// first, and two or four of them always fit an int, so the conversion needs no check.
bool Numero(std::string_view& t, std::size_t digitos, int& valor) {
    if (t.size() < digitos)
        return false;
    for (std::size_t i = 0; i < digitos; ++i) {
        if (t[i] < '0' || t[i] > '9')
            return false;
    }
    std::from_chars(t.data(), t.data() + digitos, valor);
    t.remove_prefix(digitos);
    return true;
}

bool Signo(std::string_view& t, char c) {
    if (t.empty() || t.front() != c)
        return false;
    t.remove_prefix(1);
    return true;
}

// Days from 30/12/1899 to a civil date.
long long DiasDesde1899(int anio, int mes, int dia) {
    // Years run from March, which puts the leap day last: January and February belong to the year
    // before.
    const long long y = anio - (mes <= 2 ? 1 : 0);
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const long long ye = y - era * 400;
    // Days since 1 March: April is month 1, (153 + 2) / 5 = 31.
    const long long dy = (153 * (mes + (mes > 2 ? -3 : 9)) + 2) / 5 + dia - 1;
    const long long de = ye * 365 + ye / 4 - ye / 100 + dy;
    return era * 146097 + de - 719468 + 25569;
}

bool DiaValido(int anio, int mes, int dia) {
    static constexpr int kDias[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (mes < 1 || mes > 12 || dia < 1 || dia > kDias[mes - 1])
        return false;
    const bool bisiesto = (anio % 4 == 0 && anio % 100 != 0) || anio % 400 == 0;
    // The table lets 29 February through; 1900 is refused here, 2000 is not.
    return !(mes == 2 && dia == 29 && !bisiesto);
}

std::optional<double> FraccionDelDia(std::string_view t) {
    int h = 0, m = 0, s = 0;
    if (!Numero(t, 2, h) || !Signo(t, ':') || !Numero(t, 2, m))
        return std::nullopt;
    double segundos = 0;
    if (Signo(t, ':')) {
        if (!Numero(t, 2, s))
            return std::nullopt;
        segundos = s;
        if (!t.empty() && t.front() == '.') {
            double fraccion = 0, escala = 0.1;
            t.remove_prefix(1);
            while (!t.empty() && t.front() >= '0' && t.front() <= '9') {
                fraccion += (t.front() - '0') * escala;
                escala /= 10;
                t.remove_prefix(1);
            }
            segundos += fraccion;
        }
    }
    // A zone may follow but is not applied: 10:30:00+02:00 gives 0.4375, like 10:30:00.
    if (!t.empty() && t.front() != 'Z' && t.front() != '+' && t.front() != '-')
        return std::nullopt;
    if (h > 24 || m > 59 || s > 59)
        return std::nullopt;
    return (h * 3600 + m * 60 + segundos) / 86400.0;
}

}  // namespace

std::optional<double> SerialDeFechaIso(std::string_view t) {
    if (t.size() >= 3 && t[2] == ':')
        return FraccionDelDia(t);
    int anio = 0, mes = 0, dia = 0;
    if (!Numero(t, 4, anio) || !Signo(t, '-') || !Numero(t, 2, mes) || !Signo(t, '-') ||
        !Numero(t, 2, dia) || !DiaValido(anio, mes, dia)) {
        return std::nullopt;
    }
    double serial = static_cast<double>(DiasDesde1899(anio, mes, dia));
    // Excel counts a 29/02/1900 that never was: dates before March 1900 are one day behind.
    if (serial < 61)
        serial -= 1;
    if (t.empty())
        return serial;
    if (t.front() != 'T' && t.front() != ' ')
        return std::nullopt;
    t.remove_prefix(1);
    const auto fraccion = FraccionDelDia(t);
    if (!fraccion)
        return std::nullopt;
    return serial + *fraccion;
}

}  // namespace manifiesto::xlsx
