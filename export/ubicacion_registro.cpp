/*
 * Builds the path anew from the environment on each call and doesn't check that the file exists.
 */
#include "export/ubicacion_registro.h"

#include <cstdlib>

namespace manifiesto {

std::string UbicacionRegistroUsuario() {
#ifdef _WIN32
    return {};
#else
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    std::string base;
    // An empty or relative value counts as unset: "conf" falls back to HOME, "/conf" is used.
    if (xdg != nullptr && xdg[0] == '/') {
        base = xdg;
    } else {
        const char* home = std::getenv("HOME");
        base = std::string(home != nullptr ? home : "") + "/.config";
    }
    return base + "/Talvenor/registry.reg";
#endif
}

}  // namespace manifiesto
