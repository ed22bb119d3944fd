#pragma once

#include <windows.h>

namespace manifiesto::win32 {

// A panel with a raised one-pixel border and no caption, holding controls of its own: what
// they send their parent (commands, notifications, colour requests) goes on to the panel's.
HWND CrearPanel(HWND padre, RECT lugar, int id);

}  // namespace manifiesto::win32
