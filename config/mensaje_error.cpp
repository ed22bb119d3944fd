/*
 * Sends error messages to one replaceable presenter shared by the whole process, or to stderr
 * while it is empty.
 */
#include "config/mensaje_error.h"

#include <iostream>
#include <utility>

namespace manifiesto {

namespace {
PresentadorErrores& Presentador() {
    // Built on first use, so it exists whenever either function is called.
    static PresentadorErrores presentador;
    return presentador;
}
}  // namespace

void MensajeError(const std::string& mensaje) {
    if (Presentador()) {
        Presentador()(mensaje);
    } else {
        std::cerr << mensaje << '\n';
    }
}

PresentadorErrores InstalarPresentadorErrores(PresentadorErrores presentador) {
    return std::exchange(Presentador(), std::move(presentador));
}

}  // namespace manifiesto
