#pragma once

#include <exception>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "base/error.h"
#include "revision/revision_guias.h"
#include "ventana/anotaciones_filas.h"
#include "ventana/lista_guias.h"
#include "ventana/servicios_ventana.h"
#include "ventana/vista_principal.h"

namespace manifiesto {

// The main window's behaviour, written once for every front end: start-up (FormCreate), the
// two commands, the dialog, the pop-up menu's two items and the default error report. The
// front end builds its controls, implements VistaPrincipal over them and calls the handlers
// from their events; the logic owns the waybill list, keeps the checks of its rows current and
// tells the view what changed.
//
// "Excel" reads on a worker thread: the window stays alive, shows the progress on the bar and
// can stop the read; the rows come into the list in batches while it goes on, so the first of a
// large manifest show at once, and the last when it ends, however it ends. Every other call runs
// on the window's thread.
class LogicaPrincipal : public ObservadorLista, public AnotacionesFilas {
  public:
    // Both must outlive the logic.
    LogicaPrincipal(VistaPrincipal& vista, ServiciosVentana servicios);
    // A read under way is stopped and waited for.
    ~LogicaPrincipal() override;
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
    // Chooses a workbook and starts reading it; while a read is under way, stops it.
    void btnExcelClick();
    void btnProcesarClick();
    void listaDblClick();
    void Marcartodos1Click();
    void Desmarcartodos1Click();
    // The date box refused to be left: the box has taken the focus back.
    void FechaInvalida();

    // Rows and their checks, both made elsewhere, into the list at once, in place of its rows.
    void ColocarLectura(std::vector<FilaGuia> filas, std::optional<RevisionGuias> revision);

    bool Leyendo() const { return lectura_ != nullptr; }
    // Asks a read under way to stop (Escape, or "Excel" while it reads); its rows so far stay.
    void DetenerLectura();
    // Waits until the worker has finished and posted its result to the window's thread. For
    // tests and for closing; the result still has to be run there.
    void EsperarLectura();

    // The import directory, looked up afresh: IMPORTAR of section VAN of DOMIRA.
    std::string DirectorioImportacion() const;

    // The default error report: the error icon, one OK button, the application's title as
    // caption and the message with its full stop.
    void InformarError(const std::string& mensaje);
    // The system's own checks: a box captioned "Error".
    void MensajeError(const std::string& mensaje, const std::string& detalles = {});
    const std::string& TituloInformes() const { return titulo_; }

    // Rows the last export refused, with the reason, shown until they change or a new export or
    // read starts. The first is brought into view.
    void MarcarRechazadas(std::span<const FilaObservada> filas);

    // AnotacionesFilas
    Marca MarcaDeFila(int fila) const override;
    std::string TextoDeFila(int fila) const override;

    // ObservadorLista: every change of the list passes here, and on to the view.
    void AntesDeReiniciar() override;
    void ListaReiniciada() override;
    void AntesDeAgregar(int desde, int cantidad) override;
    void FilasAgregadas(int desde, int cantidad) override;
    void FilaCambiada(int fila) override;
    void MarcasCambiadas() override;

    // Runs a handler's body; what escapes it goes to the default error report.
    template <typename Cuerpo>
    void Protegido(Cuerpo&& cuerpo) {
        try {
            cuerpo();
        } catch (const std::exception& error) {
            InformarError(TextoDeError(error));
        } catch (...) {
            InformarError("Error inesperado");
        }
    }

  private:
    class Lectura;
    void IniciarLectura(const std::string& ruta, std::optional<ClaveSecreta> clave = {});
    // The rows the worker has passed on so far, into the list.
    void TomarFilas();
    void AgregarLeidas(Lectura& lectura);
    void TerminarLectura();
    void ActualizarEstado();
    // Checks of the list's rows that ask the list for a row's reasons rather than keep them.
    RevisionGuias NuevaRevision() const;
    void QuitarRechazos();
    // The last export's result on the status line; a failure stays until the next command or
    // the next change of the rows.
    void PonerResultado(std::string resultado, bool fallido = false);
    void PonerFallo(std::string_view motivo);
    void OlvidarFallo();

    VistaPrincipal& vista_;
    ServiciosVentana servicios_;
    ListaGuias lista_;
    std::string titulo_;
    RevisionGuias revision_;
    std::string separadorDecimal_ = ".";
    // A read's checks, built on the worker, taken when its rows come in.
    std::optional<RevisionGuias> revisionLeida_;
    std::map<int, std::string> rechazadas_;
    std::string resultado_;
    bool resultadoFallido_ = false;
    std::unique_ptr<Lectura> lectura_;
};

// The message the date box shows when it is left with a blank year position.
inline constexpr auto kMensajeFechaInvalida =
    "Invalid input value.  Use escape key to abandon changes";

}  // namespace manifiesto
