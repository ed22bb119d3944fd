#pragma once

#include <exception>
#include <string>

#include "ventana/lista_guias.h"
#include "ventana/servicios_ventana.h"
#include "ventana/vista_principal.h"

namespace manifiesto {

// The main window's behaviour, written once for every front end: start-up (FormCreate), the
// two commands, the dialog, the pop-up menu's two items and the default error report. The
// front end builds its controls, implements VistaPrincipal over them and calls the handlers
// from their events; the logic owns the waybill list.
class LogicaPrincipal {
  public:
    // Both must outlive the logic.
    LogicaPrincipal(VistaPrincipal& vista, ServiciosVentana servicios);
    LogicaPrincipal(const LogicaPrincipal&) = delete;
    LogicaPrincipal& operator=(const LogicaPrincipal&) = delete;

    ListaGuias& Lista() { return lista_; }
    const ListaGuias& Lista() const { return lista_; }

    // The regional date separator the date box is built with ("/" when the settings cannot be
    // read; FormCreate reports that).
    std::string SeparadorFecha() const;

    // The handlers. Each runs to its end; what it does not catch itself goes to the default
    // error report and the window stays usable.
    void FormCreate();
    void btnExcelClick();
    void btnProcesarClick();
    void listaDblClick();
    void Marcartodos1Click();
    void Desmarcartodos1Click();
    // The date box refused to be left: the box has taken the focus back.
    void FechaInvalida();

    // The import directory, looked up afresh: IMPORTAR of section VAN of DOMIRA.
    std::string DirectorioImportacion() const;

    // The default error report: the error icon, one OK button, the application's title as
    // caption and the message with its full stop.
    void InformarError(const std::string& mensaje);
    // The system's own checks: a box captioned "Error".
    void MensajeError(const std::string& mensaje, const std::string& detalles = {});
    const std::string& TituloInformes() const { return titulo_; }

    // Runs a handler's body; what escapes it goes to the default error report.
    template <typename Cuerpo>
    void Protegido(Cuerpo&& cuerpo) {
        try {
            cuerpo();
        } catch (const std::exception& error) {
            InformarError(error.what());
        } catch (...) {
            InformarError("Error inesperado");
        }
    }

  private:
    VistaPrincipal& vista_;
    ServiciosVentana servicios_;
    ListaGuias lista_;
    std::string titulo_;
};

// The message the date box shows when it is left with a blank year position.
inline constexpr auto kMensajeFechaInvalida =
    "Invalid input value.  Use escape key to abandon changes";

}  // namespace manifiesto
