#pragma once

#include "app-win32/modales.h"

namespace manifiesto::win32 {

// Makes MensajeError show its box over the active window: caption "Error", the error icon and
// a single "OK" button, through the given box so tests can stand in for it.
void InstalarPresentadorWin32(decltype(Modales::cajaError) cajaError);

}  // namespace manifiesto::win32
