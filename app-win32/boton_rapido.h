#pragma once

#include <windows.h>

namespace manifiesto::win32 {

// A push button that is pressed with the mouse only and never takes the keyboard focus, as a
// toolbar's speed button: no tab stop, and a click is followed here, without the focus moving.
// Its parent gets BN_CLICKED as from any button.
HWND CrearBotonRapido(HWND padre, const wchar_t* texto, RECT lugar, int id, HFONT fuente);

}  // namespace manifiesto::win32
