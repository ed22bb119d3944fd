/*
 * Writes dates and times following the Windows-style pictures in the regional settings. FechaCorta
 * and HoraRegional each give Interpretar a callback: Interpretar walks the picture and deals with
 * quotes, and the callback either appends the value for a run of letters or returns false to have
 * the run copied as it stands.
 */
#include "config/fecha_regional.h"

#include <string_view>

namespace manifiesto {
namespace {

// Pads to at least `cifras` digits and never shortens: (5, 2) gives "05" and (123, 2) gives "123".
// The sign is set aside while padding, so (-5, 2) gives "-05".
std::string ConCeros(int numero, int cifras) {
    std::string texto = std::to_string(numero < 0 ? -numero : numero);
    if (static_cast<int>(texto.size()) < cifras) {
        texto.insert(0, static_cast<std::size_t>(cifras) - texto.size(), '0');
    }
    return numero < 0 ? "-" + texto : texto;
}

// Sakamoto's method; 0 is Sunday. Valid for the proleptic Gregorian calendar.
int DiaDeLaSemana(int anio, int mes, int dia) {
    // Indexed by month, so `mes` must be 1 to 12; FechaCorta tests that before calling.
    static constexpr int kDesplazamiento[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
    // January and February count as part of the year before, which puts the leap day at the end of
    // the counted year.
    if (mes < 3)
        anio -= 1;
    // For 15 January 2024 the year becomes 2023: 2023 + 505 - 20 + 5 + 0 + 15 = 2528, and 2528 % 7
    // is 1, a Monday.
    int resultado =
        (anio + anio / 4 - anio / 100 + anio / 400 + kDesplazamiento[mes - 1] + dia) % 7;
    // In C++ the remainder keeps the dividend's sign; the correction brings it into 0 to 6, fit to
    // index the day names.
    return resultado < 0 ? resultado + 7 : resultado;
}

// Walks a Windows date or time picture: runs of one letter go to `campo`, quoted text and every
// other character are copied. Two single quotes in a row stand for one quote, inside quotes or
// out, as Windows reads them.
template <typename Campo>
std::string Interpretar(std::string_view patron, Campo campo) {
    std::string salida;
    std::size_t i = 0;
    while (i < patron.size()) {
        const char c = patron[i];
        if (c == '\'') {
            // Tested before a quote may open a stretch, or the pair would be read as empty quoted
            // text and vanish.
            if (i + 1 < patron.size() && patron[i + 1] == '\'') {
                salida += '\'';
                i += 2;
                continue;
            }
            ++i;
            // A stretch that is never closed runs to the end of the picture and is copied whole.
            while (i < patron.size()) {
                if (patron[i] == '\'') {
                    if (i + 1 < patron.size() && patron[i + 1] == '\'') {
                        salida += '\'';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                salida += patron[i++];
            }
            continue;
        }
        // "dd/MM/yyyy" is walked as runs of 2, 1, 2, 1 and 4; the callback refuses "/", so it is
        // copied. Characters beyond ASCII pass byte by byte, in order, and come out intact.
        std::size_t fin = i;
        while (fin < patron.size() && patron[fin] == c)
            ++fin;
        const int largo = static_cast<int>(fin - i);
        if (!campo(c, largo, salida))
            salida.append(patron.substr(i, fin - i));
        i = fin;
    }
    return salida;
}

// The first character of UTF-8 text, whole: designators are not always ASCII.
std::string PrimerCaracter(const std::string& texto) {
    if (texto.empty())
        return {};
    std::size_t largo = 1;
    // UTF-8 continuation bytes have 10 as their top bits: "ñ" is C3 B1, so both bytes are taken.
    while (largo < texto.size() && (static_cast<unsigned char>(texto[largo]) & 0xC0) == 0x80) {
        ++largo;
    }
    return texto.substr(0, largo);
}

}  // namespace

std::string FechaCorta(const ConfiguracionRegional& regional, int anio, int mes, int dia) {
    // Guards the month tables: a month out of range still prints as a number, but its name, and
    // the weekday's, are left out.
    const bool mesValido = mes >= 1 && mes <= 12;
    return Interpretar(regional.patronFechaCorta, [&](char letra, int largo, std::string& salida) {
        switch (letra) {
            case 'd':
                if (largo <= 2) {
                    salida += ConCeros(dia, largo);
                } else if (mesValido) {
                    // Sunday is 0, so the day-name tables must start with Sunday.
                    const int semana = DiaDeLaSemana(anio, mes, dia);
                    salida += largo == 3 ? regional.nombresDiaAbreviados[semana]
                                         : regional.nombresDia[semana];
                }
                return true;
            case 'M':
                if (largo <= 2) {
                    salida += ConCeros(mes, largo);
                } else if (mesValido) {
                    salida += largo == 3 ? regional.nombresMesAbreviados[mes - 1]
                                         : regional.nombresMes[mes - 1];
                }
                return true;
            case 'y':
                // For 2005, "y" gives "5", "yy" gives "05", and three letters or more give "2005".
                if (largo == 1) {
                    salida += std::to_string(anio % 100);
                } else if (largo == 2) {
                    salida += ConCeros(anio % 100, 2);
                } else {
                    salida += ConCeros(anio, 4);
                }
                return true;
            case 'g':  // the era: Gregorian dates carry none worth showing
                return true;
            default:
                return false;
        }
    });
}

std::string HoraRegional(const ConfiguracionRegional& regional, int hora, int minuto, int segundo) {
    return Interpretar(regional.formatoHora, [&](char letra, int largo, std::string& salida) {
        const int cifras = largo >= 2 ? 2 : 1;
        switch (letra) {
            case 'h': {
                // On the 12-hour clock 0 and 12 both show as 12, and 13 shows as 1.
                const int hora12 = hora % 12 == 0 ? 12 : hora % 12;
                salida += ConCeros(hora12, cifras);
                return true;
            }
            case 'H':
                salida += ConCeros(hora, cifras);
                return true;
            case 'm':
                salida += ConCeros(minuto, cifras);
                return true;
            case 's':
                salida += ConCeros(segundo, cifras);
                return true;
            case 't': {
                const std::string& designador =
                    hora < 12 ? regional.designadorAM : regional.designadorPM;
                salida += largo == 1 ? PrimerCaracter(designador) : designador;
                return true;
            }
            default:
                return false;
        }
    });
}

}  // namespace manifiesto
