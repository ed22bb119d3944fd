/*
 * Lays out a fixed-size dialog of nine captioned line edits and a button that ends the tab order.
 * The caller writes the boxes before running the dialog and reads them afterwards; a click on
 * btnAceptar is what accepts it. Enter is handled in two places: keyPressEvent swallows it when it
 * comes up from a box, and eventFilter turns it into a click when the button has the focus.
 */
#include "app-qt/frm_datos.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>

#include "app-qt/etiqueta.h"
#include "app-qt/mayusculas.h"

namespace manifiesto {
namespace {

QLineEdit* NuevaCaja(QWidget* padre, QValidator* mayusculas, const QString& nombre, int izquierda,
                     int arriba, int ancho) {
    auto* caja = new QLineEdit(padre);
    caja->setObjectName(nombre);
    caja->setGeometry(izquierda, arriba, ancho, 21);
    // A line edit does not own its validator, so the nine boxes can share one; it is a child of
    // the dialog and lives as long as they do.
    caja->setValidator(mayusculas);
    return caja;
}

}  // namespace

TfrmDatos::TfrmDatos(QWidget* padre) : QDialog(padre) {
    setObjectName(QStringLiteral("frmDatos"));
    setWindowTitle(QStringLiteral("Datos"));
    // Replaces the default flags of a dialog. The close button has to stay among them: with Escape
    // swallowed, it is how the user leaves without saving.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(391, 270);
    setFont(QFont(QStringLiteral("Tahoma"), 8));

    auto* mayusculas = new ValidadorMayusculas(this);
    NuevaEtiqueta(this, QStringLiteral("AWD:"), 16, 16);
    txtAWD = NuevaCaja(this, mayusculas, QStringLiteral("txtAWD"), 101, 13, 164);
    NuevaEtiqueta(this, QStringLiteral("Pais:"), 16, 40);
    txtPais = NuevaCaja(this, mayusculas, QStringLiteral("txtPais"), 101, 37, 98);
    NuevaEtiqueta(this, QStringLiteral("Ciudad:"), 16, 64);
    txtCiudad = NuevaCaja(this, mayusculas, QStringLiteral("txtCiudad"), 101, 58, 98);
    NuevaEtiqueta(this, QStringLiteral("Master:"), 16, 88);
    txtMaster = NuevaCaja(this, mayusculas, QStringLiteral("txtMaster"), 101, 85, 164);
    NuevaEtiqueta(this, QStringLiteral("Consignatario:"), 16, 112);
    txtConsignatario =
        NuevaCaja(this, mayusculas, QStringLiteral("txtConsignatario"), 101, 109, 280);
    NuevaEtiqueta(this, QStringLiteral("Bultos:"), 16, 137);
    txtBultos = NuevaCaja(this, mayusculas, QStringLiteral("txtBultos"), 101, 134, 98);
    NuevaEtiqueta(this, QStringLiteral("Kilos:"), 16, 161);
    txtKilos = NuevaCaja(this, mayusculas, QStringLiteral("txtKilos"), 101, 158, 98);
    NuevaEtiqueta(this, QString::fromUtf8("Descripción:"), 16, 185);
    txtDescripcion = NuevaCaja(this, mayusculas, QStringLiteral("txtDescripcion"), 101, 182, 280);
    NuevaEtiqueta(this, QStringLiteral("Embarcador:"), 16, 209);
    txtEmbarcador = NuevaCaja(this, mayusculas, QStringLiteral("txtEmbarcador"), 101, 206, 280);

    btnAceptar = new QPushButton(QStringLiteral("Guardar"), this);
    btnAceptar->setObjectName(QStringLiteral("btnAceptar"));
    btnAceptar->setGeometry(308, 237, 75, 25);
    // Neither the default nor the cancel button: it answers Enter only while it has the focus.
    btnAceptar->setAutoDefault(false);
    btnAceptar->setDefault(false);
    btnAceptar->installEventFilter(this);
    connect(btnAceptar, &QPushButton::clicked, this, &QDialog::accept);

    QWidget* orden[] = {txtAWD,    txtPais,  txtCiudad,      txtMaster,     txtConsignatario,
                        txtBultos, txtKilos, txtDescripcion, txtEmbarcador, btnAceptar};
    // Links neighbours in pairs: ten widgets take nine calls, with i from 0 to 8. Stopping at i +
    // 1 keeps orden[i + 1] inside the array.
    for (std::size_t i = 0; i + 1 < std::size(orden); ++i) {
        setTabOrder(orden[i], orden[i + 1]);
    }
    txtAWD->setFocus();
}

void TfrmDatos::showEvent(QShowEvent* evento) {
    QDialog::showEvent(evento);
    // The texts are put in after the dialog is built: selected here, once they are in. Focus
    // given by a program leaves the caret at the end otherwise.
    txtAWD->setFocus(Qt::OtherFocusReason);
    txtAWD->selectAll();
}

// A line edit leaves Enter and Escape unhandled, so they climb to the dialog, where QDialog would
// press a default button or reject. Accepting the event here ends it; other keys keep QDialog's
// behaviour.
void TfrmDatos::keyPressEvent(QKeyEvent* evento) {
    switch (evento->key()) {
        case Qt::Key_Escape:
        case Qt::Key_Return:
        case Qt::Key_Enter:
            evento->accept();
            return;
        default:
            QDialog::keyPressEvent(evento);
    }
}

// Sees the button's events before the button does. With autoDefault and default both off,
// QPushButton itself does not click on Enter, so the click is made here.
bool TfrmDatos::eventFilter(QObject* objeto, QEvent* evento) {
    if (objeto == btnAceptar && evento->type() == QEvent::KeyPress) {
        const auto* tecla = static_cast<QKeyEvent*>(evento);
        if ((tecla->key() == Qt::Key_Return || tecla->key() == Qt::Key_Enter) &&
            btnAceptar->hasFocus()) {
            btnAceptar->click();
            // True ends the event here; otherwise the key would go on to the button after the
            // click.
            return true;
        }
    }
    return QDialog::eventFilter(objeto, evento);
}

}  // namespace manifiesto
