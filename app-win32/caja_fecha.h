#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <string_view>

#include "ventana/mascara_fecha.h"

namespace manifiesto::win32 {

// The masked date box: an EDIT control without a mask of its own, whose keys, pastes and focus
// changes go to MascaraFecha. It shows the model's positions, "_" for each blank one.
class CajaFecha {
  public:
    // Subclasses `edicion`, which must outlive nothing of this object: the subclass goes with
    // the object or with the window, whichever goes first.
    CajaFecha(HWND edicion, std::string_view separador);
    ~CajaFecha();
    CajaFecha(const CajaFecha&) = delete;
    CajaFecha& operator=(const CajaFecha&) = delete;

    HWND Ventana() const { return edicion_; }
    const MascaraFecha& Mascara() const { return mascara_; }

    // Ten positions, separators in place and a space for every blank position.
    std::string Texto() const { return mascara_.Texto(); }
    // Fits day, month and year into their positions (MascaraFecha::PonerTexto).
    void PonerTexto(std::string_view texto);

    // Called once the box has refused to be left and has taken the focus back.
    void AlRechazar(std::function<void()> manejador) { alRechazar_ = std::move(manejador); }

    // The private message by which a refused exit comes back once the focus move has ended.
    static constexpr UINT kMensajeRechazo = WM_APP + 1;

  private:
    static LRESULT CALLBACK Subclase(HWND ventana, UINT mensaje, WPARAM wParam, LPARAM lParam,
                                     UINT_PTR id, DWORD_PTR datos);
    LRESULT Mensaje(UINT mensaje, WPARAM wParam, LPARAM lParam);

    // Shows the model's positions and puts the cursor where the model has it.
    void Mostrar();
    void Seleccion(int& desde, int& hasta) const;
    void BorrarSeleccionSiHay();
    void Escribir(wchar_t caracter);
    void Pegar();
    void Cortar();
    void Rechazar(int posicion);
    // Another control of this window, not another window (a message box, a dialog, the
    // desktop), is where the focus comes from or goes to.
    bool DeEstaVentana(HWND otra) const;

    HWND edicion_;
    MascaraFecha mascara_;
    std::function<void()> alRechazar_;
    bool rechazando_ = false;
};

}  // namespace manifiesto::win32
