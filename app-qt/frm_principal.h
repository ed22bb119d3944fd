#pragma once

#include <memory>
#include <string>

#include <QWidget>

#include "app-qt/modales.h"
#include "ventana/logica_principal.h"
#include "ventana/vista_principal.h"

class QAction;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QProgressBar;
class QToolButton;

namespace manifiesto {

class CajaFecha;
class ModeloGuias;
class VistaGuias;

// The main window in Qt: the flight's header fields, the waybill list, the progress bar,
// "Excel" and "Procesar", and the import directory at the bottom. It draws and forwards; what
// the window does lives in LogicaPrincipal.
class TfrmPrincipal : public QWidget, public VistaPrincipal {
    Q_OBJECT
  public:
    static constexpr int kAncho = 963;
    static constexpr int kAlto = 376;

    TfrmPrincipal(ServiciosVentana servicios, Modales modales, QWidget* padre = nullptr);
    ~TfrmPrincipal() override;

    QLabel* labVuelo;
    QLineEdit* txtVuelo;
    QLabel* labFecha;
    CajaFecha* txtFecha;
    QLabel* Label6;
    QComboBox* tipo;
    QLabel* Label4;
    QLineEdit* lugar;
    QProgressBar* barra;
    VistaGuias* lista;
    QFrame* Panel1;
    QLabel* Label1;
    QLabel* labDirectorio;
    // The waybills' counts and totals and the last export's result.
    QLabel* labEstado;
    QToolButton* btnExcel;
    QToolButton* btnProcesar;
    QMenu* PopupMenu1;
    QAction* Marcartodos1;
    QAction* Desmarcartodos1;

    LogicaPrincipal& Logica() { return *logica_; }
    // The waybill list's rows, and the model the list view shows them through.
    ListaGuias& Guias() { return logica_->Lista(); }
    ModeloGuias& Modelo() { return *modelo_; }

    void FormCreate() { logica_->FormCreate(); }
    void btnExcelClick() { logica_->btnExcelClick(); }
    void btnProcesarClick() { logica_->btnProcesarClick(); }
    void listaDblClick() { logica_->listaDblClick(); }
    void Marcartodos1Click() { logica_->Marcartodos1Click(); }
    void Desmarcartodos1Click() { logica_->Desmarcartodos1Click(); }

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

  protected:
    // Escape stops a read under way.
    void keyPressEvent(QKeyEvent* evento) override;

  private:
    void CrearControles();

    Modales modales_;
    std::unique_ptr<LogicaPrincipal> logica_;
    // Declared after the logic, so that it goes before the rows it reads.
    std::unique_ptr<ModeloGuias> modelo_;
    bool leyendo_ = false;
};

}  // namespace manifiesto
