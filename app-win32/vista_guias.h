#pragma once

#include <windows.h>

#include <commctrl.h>

#include <functional>
#include <optional>
#include <string>

#include "ventana/anotaciones_filas.h"
#include "ventana/lista_guias.h"

namespace manifiesto::win32 {

// The waybill list on screen: a list view in report style with owner data, so that it holds no
// copy of the rows and a read of 100,000 rows costs one count. Column 1 shows the caption and
// the tick, column n + 2 sub-item n (empty where a short row lacks it). Ticks by click and
// space bar and captions edited in place go to ListaGuias; every change there comes back as a
// redraw, through the window that observes the list. A row to look at again has a colour and
// its reasons in a tooltip of the view's own.
class VistaGuias : public ObservadorLista {
  public:
    static constexpr int kColumnas = 9;
    static constexpr int kAnchos[kColumnas] = {130, 50, 50, 130, 160, 60, 60, 280, 160};

    // Runs a piece of work of the list under the window's error report.
    using Protector = std::function<void(const std::function<void()>& trabajo)>;

    // Background colours of the marked rows.
    static constexpr COLORREF kColorAviso = RGB(255, 240, 180);
    static constexpr COLORREF kColorRechazo = RGB(255, 205, 205);

    // The list and the notes must outlive the view; the control is a child of `padre` at
    // `lugar`.
    VistaGuias(HWND padre, RECT lugar, int id, HFONT fuente, ListaGuias& lista,
               const AnotacionesFilas& anotaciones, Protector protector);
    ~VistaGuias() override;
    VistaGuias(const VistaGuias&) = delete;
    VistaGuias& operator=(const VistaGuias&) = delete;

    HWND Ventana() const { return lista_view_; }
    std::optional<int> FilaSeleccionada() const;
    // Selects the row, gives it the focus rectangle and scrolls it into view.
    void MostrarFila(int fila);

    // A notification the parent got from the control; true when it was the view's, with the
    // window procedure's result.
    bool Notificacion(const NMHDR& aviso, LRESULT& resultado);
    // Any double click in the list, on a row or not.
    void AlDobleClic(std::function<void()> manejador) { alDobleClic_ = std::move(manejador); }

    // Ticks or unticks one row, as a click on its box or the space bar does.
    void CambiarMarca(int fila);

    // The tooltip over the list, and what it says now: the reasons of the row the mouse is
    // over, empty over a row without them or over no row.
    HWND Consejo() const { return consejo_; }
    std::wstring TextoConsejo() const;

    // ObservadorLista
    void AntesDeReiniciar() override;
    void ListaReiniciada() override;
    void AntesDeAgregar(int desde, int cantidad) override;
    void FilasAgregadas(int desde, int cantidad) override;
    void FilaCambiada(int fila) override;
    void MarcasCambiadas() override;

  private:
    static LRESULT CALLBACK Subclase(HWND ventana, UINT mensaje, WPARAM wParam, LPARAM lParam,
                                     UINT_PTR id, DWORD_PTR datos);
    LRESULT Mensaje(UINT mensaje, WPARAM wParam, LPARAM lParam);
    void DarTexto(LVITEMW& elemento) const;
    void CrearConsejo();
    // The tooltip's text becomes the reasons of `fila` (none for -1).
    void ConsejoDeFila(int fila);
    // A mouse message of the list: the row under the mouse, and the tooltip's timers.
    void SeguirRaton(UINT mensaje, WPARAM wParam, LPARAM lParam);
    LRESULT Pintar(NMLVCUSTOMDRAW& pintura) const;

    HWND lista_view_ = nullptr;
    HWND consejo_ = nullptr;
    int filaConsejo_ = -1;
    ListaGuias& lista_;
    const AnotacionesFilas& anotaciones_;
    Protector protector_;
    std::function<void()> alDobleClic_;
};

}  // namespace manifiesto::win32
