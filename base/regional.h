#pragma once

#include <array>
#include <string>

namespace manifiesto {

// The user's regional settings, in the Windows picture syntax (d, M, y for dates; h, H, m, s, t
// for times; text between single quotes is literal).
struct ConfiguracionRegional {
    std::string patronFechaCorta = "dd/MM/yyyy";
    std::string separadorFecha = "/";
    std::string separadorDecimal = ".";
    std::string formatoHora = "HH:mm:ss";
    // What "t" and "tt" show in a time picture.
    std::string designadorAM = "AM";
    std::string designadorPM = "PM";
    // Names for "ddd", "dddd" (index 0 is Sunday) and "MMM", "MMMM" (index 0 is January).
    std::array<std::string, 7> nombresDiaAbreviados = {"Sun", "Mon", "Tue", "Wed",
                                                       "Thu", "Fri", "Sat"};
    std::array<std::string, 7> nombresDia = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                             "Thursday", "Friday", "Saturday"};
    std::array<std::string, 12> nombresMesAbreviados = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    std::array<std::string, 12> nombresMes = {"January",   "February", "March",    "April",
                                              "May",       "June",     "July",     "August",
                                              "September", "October",  "November", "December"};
    // Between groups of thousands in a number as typed ("1,234.5"), and between a .csv file's
    // fields as the spreadsheet program opens one. Last, so that settings given in order above
    // keep their places.
    std::string separadorMiles = ",";
    std::string separadorLista = ",";
};

// Read afresh at every call: Windows from the user's locale settings with their overrides;
// Linux from the process locale (setlocale(LC_ALL, "")).
ConfiguracionRegional LeerConfiguracionRegional();

}  // namespace manifiesto
