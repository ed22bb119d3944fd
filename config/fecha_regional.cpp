#include "config/fecha_regional.h"

#include <cstdio>

namespace manifiesto {

// provisional: fixed dd/MM/yyyy and HH:mm:ss until the picture syntax is interpreted
std::string FechaCorta(const ConfiguracionRegional& regional, int anio, int mes, int dia) {
    char texto[32];
    std::snprintf(texto, sizeof texto, "%02d%s%02d%s%04d", dia, regional.separadorFecha.c_str(),
                  mes, regional.separadorFecha.c_str(), anio);
    return texto;
}

std::string HoraRegional(const ConfiguracionRegional&, int hora, int minuto, int segundo) {
    char texto[32];
    std::snprintf(texto, sizeof texto, "%02d:%02d:%02d", hora, minuto, segundo);
    return texto;
}

}  // namespace manifiesto
