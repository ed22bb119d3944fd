#pragma once

#include <windows.h>

#include <functional>
#include <optional>
#include <string>

#include "base/clave_secreta.h"

namespace manifiesto::win32 {

class TfrmDatos;

// Every place where a handler waits for the user. The program shows real windows; the tests
// replace each one so that no modal loop races them.
struct Modales {
    // Shows the "Datos" dialog modally; its result code (1 "Guardar", 2 closed).
    std::function<int(TfrmDatos& dialogo)> ejecutarDialogo;
    // A box with the error icon and a single OK button; `detalles`, when not empty, can be
    // read in full in a part that scrolls.
    std::function<void(HWND dueno, const std::string& titulo, const std::string& texto,
                       const std::string& detalles)>
        cajaError;
    // `abrir`: the file-open dialog; the chosen file's full path, or nothing when cancelled.
    std::function<std::optional<std::string>(HWND dueno)> abrir;
    // The box that asks for a workbook's password; nothing when cancelled.
    std::function<std::optional<ClaveSecreta>(HWND dueno, const std::string& titulo,
                                              const std::string& texto)>
        pedirClave;
    // A pop-up menu at a point of the screen; the item chosen reaches `dueno` as WM_COMMAND.
    std::function<void(HWND dueno, HMENU menu, POINT punto)> menu;
};

Modales ModalesReales();

}  // namespace manifiesto::win32
