#pragma once

#include <string>

namespace manifiesto {

// The user's regional settings, in the Windows picture syntax (d, M, y for dates; h, H, m, s, t
// for times; text between single quotes is literal).
struct ConfiguracionRegional {
    std::string patronFechaCorta = "dd/MM/yyyy";
    std::string separadorFecha = "/";
    std::string separadorDecimal = ".";
    std::string formatoHora = "HH:mm:ss";
};

// Read afresh at every call: Windows from the user's locale settings with their overrides;
// Linux from the process locale (setlocale(LC_ALL, "")).
ConfiguracionRegional LeerConfiguracionRegional();

}  // namespace manifiesto
