#pragma once

#include <windows.h>

#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "app-win32/controles.h"
#include "app-win32/modales.h"
#include "ventana/logica_principal.h"
#include "ventana/vista_principal.h"

namespace manifiesto::win32 {

class CajaFecha;
class VistaGuias;

// The main window in Win32: the flight's header fields, the waybill list, the progress bar,
// "Excel" and "Procesar", and the import directory at the bottom. It draws and forwards; what
// the window does lives in LogicaPrincipal.
class TfrmPrincipal : public VistaPrincipal {
  public:
    static constexpr int kAncho = 963;
    static constexpr int kAlto = 376;
    // The least room between a label's text and the control it names.
    static constexpr int kSeparacionEtiqueta = 4;

    // Control numbers; none is IDOK or IDCANCEL, which the dialog manager sends for Enter and
    // Escape.
    enum Id : int {
        kIdVuelo = 1001,
        kIdFecha,
        kIdTipo,
        kIdLugar,
        kIdBarra,
        kIdLista,
        kIdPanel,
        kIdExcel,
        kIdProcesar,
        kIdMarcartodos = 2001,
        kIdDesmarcartodos,
    };

    // The private message by which work posted from other threads reaches the window's.
    static constexpr UINT kMensajeTareas = WM_APP + 2;

    // Creates the window hidden, with its controls, and runs FormCreate. `terminarAlCerrar`:
    // closing the window ends the message loop (the program's one window).
    TfrmPrincipal(ServiciosVentana servicios, Modales modales, bool terminarAlCerrar = false);
    ~TfrmPrincipal() override;
    TfrmPrincipal(const TfrmPrincipal&) = delete;
    TfrmPrincipal& operator=(const TfrmPrincipal&) = delete;

    // Shows the window where it was centred, with the focus in txtVuelo.
    void Mostrar();
    HWND Ventana() const { return ventana_; }

    HWND labVuelo = nullptr;
    HWND txtVuelo = nullptr;
    HWND labFecha = nullptr;
    HWND txtFecha = nullptr;
    HWND Label6 = nullptr;
    HWND tipo = nullptr;
    HWND Label4 = nullptr;
    HWND lugar = nullptr;
    HWND barra = nullptr;
    HWND lista = nullptr;
    HWND Panel1 = nullptr;
    HWND Label1 = nullptr;
    HWND labDirectorio = nullptr;
    // The waybills' counts and totals and the last export's result.
    HWND labEstado = nullptr;
    HWND btnExcel = nullptr;
    HWND btnProcesar = nullptr;
    HMENU PopupMenu1 = nullptr;

    LogicaPrincipal& Logica() { return *logica_; }
    ListaGuias& Guias() { return logica_->Lista(); }
    CajaFecha& Fecha() { return *fecha_; }
    VistaGuias& VistaDeGuias() { return *guias_; }

    // VistaPrincipal
    std::string TextoVuelo() const override;
    std::string TextoFecha() const override;
    void PonerTextoFecha(std::string_view texto) override;
    int IndiceTipo() const override;
    std::string TextoLugar() const override;
    void Enfocar(Caja caja) override;
    void PonerDirectorio(std::string_view texto) override;
    void PonerBarra(int posicion) override;
    void HabilitarExcel(bool habilitado) override;
    void HabilitarProcesar(bool habilitado) override;
    std::optional<int> FilaSeleccionada() const override;
    void MostrarFila(int fila) override;
    void PonerEstado(std::string_view texto) override;
    void Leyendo(bool leyendo) override;
    void EnHiloDeVentana(std::function<void()> tarea) override;
    void CajaError(const std::string& titulo, const std::string& texto,
                   const std::string& detalles) override;
    std::optional<std::string> ElegirLibro() override;
    bool EditarGuia(std::array<std::string, 9>& textos) override;
    std::optional<ClaveSecreta> PedirClave(const std::string& titulo,
                                           const std::string& texto) override;

    // ObservadorLista: the list's changes, as the logic passes them on.
    void AntesDeReiniciar() override;
    void ListaReiniciada() override;
    void AntesDeAgregar(int desde, int cantidad) override;
    void FilasAgregadas(int desde, int cantidad) override;
    void FilaCambiada(int fila) override;
    void MarcasCambiadas() override;

  private:
    static LRESULT CALLBACK Procedimiento(HWND ventana, UINT mensaje, WPARAM wParam, LPARAM lParam);
    static void Registrar();
    LRESULT Mensaje(UINT mensaje, WPARAM wParam, LPARAM lParam);
    void CrearControles();
    void Comando(int id, int aviso);
    void MenuContextual(HWND origen, LPARAM punto);
    void CorrerTareas();
    void PonerCursor() const;

    struct DestruirMenu {
        void operator()(HMENU menu) const { DestroyMenu(menu); }
    };

    Modales modales_;
    bool terminarAlCerrar_;
    Fuente fuente_;
    std::unique_ptr<LogicaPrincipal> logica_;
    std::unique_ptr<std::remove_pointer_t<HMENU>, DestruirMenu> menu_;
    HWND ventana_ = nullptr;
    // The window as other threads see it, to post to; null once it is gone.
    std::atomic<HWND> destinoTareas_{nullptr};
    std::mutex tareasMutex_;
    std::deque<std::function<void()>> tareas_;
    bool leyendo_ = false;
    // The control that had the focus when the window was last deactivated.
    HWND foco_ = nullptr;
    std::unique_ptr<CajaFecha> fecha_;
    std::unique_ptr<VistaGuias> guias_;
};

}  // namespace manifiesto::win32
