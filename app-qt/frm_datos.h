#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace manifiesto {

// The waybill editing dialog: one upper-case box per text of a row and "Guardar". It has no
// logic of its own; TfrmPrincipal::listaDblClick fills it, shows it and reads it back.
class TfrmDatos : public QDialog {
    Q_OBJECT
  public:
    explicit TfrmDatos(QWidget* padre = nullptr);

    QLineEdit* txtAWD;
    QLineEdit* txtPais;
    QLineEdit* txtCiudad;
    QLineEdit* txtMaster;
    QLineEdit* txtConsignatario;
    QLineEdit* txtBultos;
    QLineEdit* txtKilos;
    QLineEdit* txtDescripcion;
    QLineEdit* txtEmbarcador;
    QPushButton* btnAceptar;

  protected:
    // The dialog opens in txtAWD with its whole text selected, so that typing replaces it.
    void showEvent(QShowEvent* evento) override;
    // Neither Enter in a box nor Escape closes the dialog.
    void keyPressEvent(QKeyEvent* evento) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;
};

}  // namespace manifiesto
