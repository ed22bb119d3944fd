#pragma once

#include <windows.h>

#include <array>
#include <string>

#include "app-win32/controles.h"

namespace manifiesto::win32 {

// The waybill editing dialog "Datos": one upper-case box per text of a row and "Guardar". It
// has no logic of its own; the main window fills it, shows it and reads it back. Created
// hidden; destroyed with the object.
class TfrmDatos {
  public:
    static constexpr int kAncho = 391;
    static constexpr int kAlto = 270;
    static constexpr int kIdGuardar = 100;
    // The first box's control number; the others follow in the order of the boxes.
    static constexpr int kIdPrimeraCaja = 110;

    explicit TfrmDatos(HWND dueno);
    ~TfrmDatos();
    TfrmDatos(const TfrmDatos&) = delete;
    TfrmDatos& operator=(const TfrmDatos&) = delete;

    HWND Ventana() const { return ventana_; }

    HWND txtAWD = nullptr;
    HWND txtPais = nullptr;
    HWND txtCiudad = nullptr;
    HWND txtMaster = nullptr;
    HWND txtConsignatario = nullptr;
    HWND txtBultos = nullptr;
    HWND txtKilos = nullptr;
    HWND txtDescripcion = nullptr;
    HWND txtEmbarcador = nullptr;
    HWND btnAceptar = nullptr;
    // The labels, in the order of the boxes.
    std::array<HWND, 9> etiquetas{};

    // The nine boxes, caption first.
    std::array<HWND, 9> Cajas() const;

    // Shows the dialog modally over its owner, with the focus in txtAWD and its text selected,
    // and returns its result once it is closed: 1 for "Guardar", 2 for the close button, the
    // system menu or Alt+F4. Enter in a box and Escape close nothing.
    int MostrarModal();
    // The focus in txtAWD with its whole text selected, as the dialog opens.
    void EntrarEnLaPrimeraCaja();
    // The result the dialog was closed with; 0 while it is open.
    int Resultado() const { return resultado_; }

  private:
    static INT_PTR CALLBACK Procedimiento(HWND ventana, UINT mensaje, WPARAM wParam, LPARAM lParam);
    INT_PTR Mensaje(UINT mensaje, WPARAM wParam, LPARAM lParam);
    void CrearControles();
    void Cerrar(int resultado);

    Fuente fuente_;
    HWND ventana_ = nullptr;
    int resultado_ = 0;
};

}  // namespace manifiesto::win32
