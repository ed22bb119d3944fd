/*
 * Forwards each call of the export run to a widget of the main window. It keeps nothing but a
 * reference, so the window must outlive it. Texts are read as they stand at the moment of the call
 * and handed over as UTF-8, neither trimmed nor checked.
 */
#include "app-qt/ventana_exportacion_qt.h"

#include <QComboBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QToolButton>

#include "app-qt/caja_fecha.h"
#include "app-qt/frm_principal.h"
#include "app-qt/modelo_guias.h"
#include "config/mensaje_error.h"

namespace manifiesto {

std::string VentanaExportacionQt::TextoVuelo() const {
    return ventana_.txtVuelo->text().toStdString();
}

std::string VentanaExportacionQt::TextoFecha() const {
    return ventana_.txtFecha->Texto().toStdString();
}

int VentanaExportacionQt::IndiceTipo() const {
    // Gives -1 while the combo box has no choice.
    return ventana_.tipo->currentIndex();
}

std::string VentanaExportacionQt::TextoLugar() const {
    return ventana_.lugar->text().toStdString();
}

void VentanaExportacionQt::EnfocarVuelo() {
    ventana_.txtVuelo->setFocus(Qt::OtherFocusReason);
}

void VentanaExportacionQt::EnfocarFecha() {
    ventana_.txtFecha->setFocus(Qt::OtherFocusReason);
}

void VentanaExportacionQt::EnfocarLugar() {
    ventana_.lugar->setFocus(Qt::OtherFocusReason);
}

void VentanaExportacionQt::PosicionBarra(int posicion) {
    ventana_.barra->setValue(posicion);
}

void VentanaExportacionQt::HabilitarProcesar(bool habilitado) {
    ventana_.btnProcesar->setEnabled(habilitado);
}

void VentanaExportacionQt::HabilitarExcel(bool habilitado) {
    ventana_.btnExcel->setEnabled(habilitado);
}

// The leading :: picks the free function; a plain MensajeError would find this method first and
// call itself without end.
void VentanaExportacionQt::MensajeError(const std::string& mensaje) {
    ::manifiesto::MensajeError(mensaje);
}

const ListaGuias& VentanaExportacionQt::Lista() const {
    return ventana_.Guias();
}

}  // namespace manifiesto
