/*
 * Wraps the given box in a callback that the error presenter keeps.
 */
#include "app-win32/presentador_errores.h"

#include <utility>

#include "config/mensaje_error.h"

namespace manifiesto::win32 {

void InstalarPresentadorWin32(decltype(Modales::cajaError) cajaError) {
    InstalarPresentadorErrores([caja = std::move(cajaError)](const std::string& mensaje) {
        // Looked up at each call; null, so no owner, when the thread has no active window.
        caja(GetActiveWindow(), "Error", mensaje, {});
    });
}

}  // namespace manifiesto::win32
