#include "app-qt/caja_fecha.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QTimer>

namespace manifiesto {
namespace {

constexpr int kPosicionAnio = MascaraFecha::kPrimeraDelAnio;
constexpr int kPosiciones = MascaraFecha::kPosiciones;

// Qt reads these characters of a mask as commands; a separator among them is escaped.
bool EsCaracterDeMascara(QChar c) {
    return c.isLetterOrNumber() || QStringLiteral("#<>![]{}\\;").contains(c);
}

QString Literal(QChar c) {
    return EsCaracterDeMascara(c) ? QStringLiteral("\\") + c : QString(c);
}

QString DesdeUtf8(const std::string& texto) {
    return QString::fromUtf8(texto.data(), static_cast<qsizetype>(texto.size()));
}

// Another window taking or giving back the focus (a message box among them) is neither
// leaving the box nor coming to it.
bool CambioDeVentana(Qt::FocusReason motivo) {
    return motivo == Qt::ActiveWindowFocusReason || motivo == Qt::PopupFocusReason;
}

}  // namespace

CajaFecha::CajaFecha(const QString& separador, QWidget* padre)
    : QLineEdit(padre), mascara_(separador.toStdString()) {
    // Qt's "0" is an optional digit and "9" a required one.
    const QString sep = Literal(Separador());
    setInputMask(QStringLiteral("00") + sep + QStringLiteral("00") + sep + QStringLiteral("9999;") +
                 QChar(MascaraFecha::kBlancoEditado));
    setMaxLength(kPosiciones);
    connect(this, &QLineEdit::textEdited, this, [this] {
        if (!mostrando_)
            mascara_.Editada(displayText().toStdString());
    });
}

QChar CajaFecha::Separador() const {
    const QString separador = DesdeUtf8(mascara_.Separador());
    return separador.isEmpty() ? QChar(u'/') : separador.front();
}

QString CajaFecha::Texto() const {
    return DesdeUtf8(mascara_.Texto());
}

void CajaFecha::PonerTexto(const QString& texto) {
    mascara_.PonerTexto(texto.toStdString());
    Mostrar();
}

void CajaFecha::Mostrar() {
    // insert() below counts as an edit for Qt; the model already holds these positions.
    mostrando_ = true;
    const QString posiciones = DesdeUtf8(mascara_.TextoEditado());
    // Qt takes "_" for a blank only where a digit is optional; at a required position it
    // skips it and shifts what follows, so the year digits go in one by one at their places.
    setText(posiciones.left(kPosicionAnio));
    for (int i = kPosicionAnio; i < kPosiciones && i < posiciones.size(); ++i) {
        if (posiciones[i] != QChar(MascaraFecha::kBlancoEditado)) {
            setCursorPosition(i);
            insert(QString(posiciones[i]));
        }
    }
    setCursorPosition(0);
    mostrando_ = false;
}

void CajaFecha::focusInEvent(QFocusEvent* evento) {
    if (!CambioDeVentana(evento->reason()))
        mascara_.AlEnfocar();
    QLineEdit::focusInEvent(evento);
}

void CajaFecha::focusOutEvent(QFocusEvent* evento) {
    QLineEdit::focusOutEvent(evento);
    if (rechazando_ || CambioDeVentana(evento->reason()))
        return;
    if (const std::optional<int> posicion = mascara_.AlSalir()) {
        // The focus comes back once the move that is under way has ended.
        rechazando_ = true;
        QTimer::singleShot(0, this, [this, p = *posicion] { Rechazar(p); });
    }
}

void CajaFecha::Rechazar(int posicion) {
    QApplication::beep();
    setFocus(Qt::OtherFocusReason);
    setCursorPosition(posicion);
    emit EntradaInvalida();
    rechazando_ = false;
}

void CajaFecha::keyPressEvent(QKeyEvent* evento) {
    if (evento->key() == Qt::Key_Escape && evento->modifiers() == Qt::NoModifier &&
        mascara_.Escape()) {
        Mostrar();
        evento->accept();
        return;
    }
    QLineEdit::keyPressEvent(evento);
}

}  // namespace manifiesto
