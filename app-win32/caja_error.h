#pragma once

#include <windows.h>

#include <memory>
#include <string>

#include "app-win32/controles.h"

namespace manifiesto::win32 {

// The error box of the program: MessageBoxW with the error icon and OK when there are no
// details; with details, a box of the same look whose lower part shows them in a read-only
// text that scrolls and can be copied.
void MostrarCajaError(HWND dueno, const std::string& titulo, const std::string& texto,
                      const std::string& detalles);

// The box with details as a window that is not modal, for looking at it: destroyed with this.
class CajaDetalles {
  public:
    CajaDetalles(HWND dueno, const std::string& titulo, const std::string& texto,
                 const std::string& detalles);
    ~CajaDetalles();
    CajaDetalles(const CajaDetalles&) = delete;
    CajaDetalles& operator=(const CajaDetalles&) = delete;

    HWND Ventana() const { return ventana_; }

    // What the box's window procedure reads.
    struct Datos {
        std::wstring texto;
        std::wstring detalles;
        Fuente fuente;
    };

  private:
    std::unique_ptr<Datos> datos_;
    HWND ventana_ = nullptr;
};

// Control numbers of the box with details.
inline constexpr int kIdTextoCaja = 101;
inline constexpr int kIdDetallesCaja = 102;

}  // namespace manifiesto::win32
