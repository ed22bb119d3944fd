#pragma once

#include <windows.h>

#include <memory>
#include <string>

#include "app-win32/controles.h"

namespace manifiesto::win32 {

// The error box of the program, with the program's icon in its caption: MessageBoxW with the
// error icon and its one button when there are no details; with details, a box of the same look
// whose "Mostrar detalles…" button shows them below, in a read-only text that scrolls and can be
// copied, and "Ocultar detalles…" hides them again. They start hidden.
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
        // The client area's width, and its height with the details hidden.
        int anchoCliente = 0;
        int altoCerrada = 0;
        bool abiertos = false;
    };

  private:
    std::unique_ptr<Datos> datos_;
    HWND ventana_ = nullptr;
};

// Control numbers of the box with details.
inline constexpr int kIdTextoCaja = 101;
inline constexpr int kIdDetallesCaja = 102;
inline constexpr int kIdBotonDetallesCaja = 103;

// The buttons' texts, in the words of Windows' own boxes in Spanish.
inline constexpr const wchar_t* kAceptar = L"Aceptar";
inline constexpr const wchar_t* kMostrarDetalles = L"Mostrar detalles\u2026";
inline constexpr const wchar_t* kOcultarDetalles = L"Ocultar detalles\u2026";

}  // namespace manifiesto::win32
