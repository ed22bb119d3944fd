#pragma once

#include <exception>
#include <string>

#include <QWidget>

#include "app-qt/dependencias_ventana.h"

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

// The main window: the flight's header fields, the waybill list, the progress bar, "Excel"
// and "Procesar", and the import directory at the bottom. Every handler reports what it does
// not catch itself through the default error report and leaves the window usable.
class TfrmPrincipal : public QWidget {
    Q_OBJECT
  public:
    static constexpr int kAncho = 963;
    static constexpr int kAlto = 376;

    explicit TfrmPrincipal(DependenciasVentana dependencias, QWidget* padre = nullptr);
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
    QToolButton* btnExcel;
    QToolButton* btnProcesar;
    QMenu* PopupMenu1;
    QAction* Marcartodos1;
    QAction* Desmarcartodos1;

    // The waybill list's rows: what the reader, the dialog and the export work on.
    ModeloGuias& Guias() { return *guias_; }

    // The import directory, looked up afresh: LeerValorIni("DOMIRA.INI", "VAN", "IMPORTAR").
    std::string DirectorioImportacion() const;

    // The default error report: the error icon, one OK button, the application's title.
    void InformarError(const QString& mensaje);

    void FormCreate();
    void btnExcelClick();
    void btnProcesarClick();
    void listaDblClick();
    void Marcartodos1Click();
    void Desmarcartodos1Click();

  private:
    // Runs a handler's body; what escapes it goes to the default error report.
    template <typename Cuerpo>
    void Protegido(Cuerpo&& cuerpo) {
        try {
            cuerpo();
        } catch (const std::exception& error) {
            InformarError(QString::fromUtf8(error.what()));
        } catch (...) {
            InformarError(QStringLiteral("Error inesperado"));
        }
    }

    void CrearControles();

    DependenciasVentana dependencias_;
    ModeloGuias* guias_;
    QString titulo_;
};

}  // namespace manifiesto
