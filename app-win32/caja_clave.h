#pragma once

#include <windows.h>

#include <optional>
#include <string>

#include "base/clave_secreta.h"

namespace manifiesto::win32 {

// The box that asks for a workbook's password: the text, one edit box that shows a dot for each
// character (ES_PASSWORD), "Aceptar" and "Cancelar". The password typed, or nothing when
// cancelled. The edit box is emptied and every copy wiped before the box goes.
std::optional<ClaveSecreta> PedirClaveEnCaja(HWND dueno, const std::string& titulo,
                                             const std::string& texto);

// Control numbers of the box.
inline constexpr int kIdTextoClave = 201;
inline constexpr int kIdEdicionClave = 202;

}  // namespace manifiesto::win32
