#include "app-qt/caja_fecha.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QStringList>
#include <QTimer>

namespace manifiesto {
namespace {

constexpr QChar kBlanco = u'_';
constexpr int kPosicionAnio = 6;
constexpr int kPosiciones = 10;

// Qt reads these characters of a mask as commands; a separator among them is escaped.
bool EsCaracterDeMascara(QChar c) {
    return c.isLetterOrNumber() || QStringLiteral("#<>![]{}\\;").contains(c);
}

QString Literal(QChar c) {
    return EsCaracterDeMascara(c) ? QStringLiteral("\\") + c : QString(c);
}

// One part fitted into its positions from the right; a position that holds no digit is blank.
QString Encajar(const QString& parte, int ancho) {
    QString encajada = parte.right(ancho);
    for (QChar& c : encajada) {
        if (c < u'0' || c > u'9') {
            c = kBlanco;
        }
    }
    return QString(ancho - encajada.size(), kBlanco) + encajada;
}

}  // namespace

CajaFecha::CajaFecha(QChar separador, QWidget* padre)
    : QLineEdit(padre), separador_(separador.isNull() ? QChar(u'/') : separador) {
    // Qt's "0" is an optional digit and "9" a required one.
    const QString sep = Literal(separador_);
    setInputMask(QStringLiteral("00") + sep + QStringLiteral("00") + sep + QStringLiteral("9999;") +
                 kBlanco);
    setMaxLength(kPosiciones);
    connect(this, &QLineEdit::textEdited, this, [this] { cambiada_ = true; });
}

QString CajaFecha::Texto() const {
    QString texto = displayText();
    texto.replace(kBlanco, u' ');
    return texto;
}

void CajaFecha::PonerTexto(const QString& texto) {
    const QStringList partes = texto.split(separador_);
    EscribirPosiciones(Encajar(partes.value(0), 2) + separador_ + Encajar(partes.value(1), 2) +
                       separador_ + Encajar(partes.value(2), 4));
    alEnfocar_ = displayText();
    cambiada_ = false;
}

void CajaFecha::EscribirPosiciones(const QString& posiciones) {
    // Qt takes "_" for a blank only where a digit is optional; at a required position it
    // skips it and shifts what follows, so the year digits go in one by one at their places.
    setText(posiciones.left(kPosicionAnio));
    for (int i = kPosicionAnio; i < kPosiciones && i < posiciones.size(); ++i) {
        if (posiciones[i] != kBlanco) {
            setCursorPosition(i);
            insert(QString(posiciones[i]));
        }
    }
    setCursorPosition(0);
}

int CajaFecha::PrimeraPosicionInvalida() const {
    const QString texto = displayText();
    for (int i = kPosicionAnio; i < kPosiciones; ++i) {
        if (i >= texto.size() || texto[i] == kBlanco) {
            return i;
        }
    }
    return -1;
}

void CajaFecha::focusInEvent(QFocusEvent* evento) {
    if (!cambiada_) {
        alEnfocar_ = displayText();
    }
    QLineEdit::focusInEvent(evento);
}

void CajaFecha::focusOutEvent(QFocusEvent* evento) {
    QLineEdit::focusOutEvent(evento);
    const auto motivo = evento->reason();
    // Another window taking the focus (the error box among them) is not leaving the box.
    if (rechazando_ || motivo == Qt::ActiveWindowFocusReason || motivo == Qt::PopupFocusReason) {
        return;
    }
    if (cambiada_ && PrimeraPosicionInvalida() >= 0) {
        rechazando_ = true;
        QTimer::singleShot(0, this, &CajaFecha::Rechazar);
    }
}

void CajaFecha::Rechazar() {
    QApplication::beep();
    setFocus(Qt::OtherFocusReason);
    const int posicion = PrimeraPosicionInvalida();
    if (posicion >= 0) {
        setCursorPosition(posicion);
    }
    emit EntradaInvalida(QString::fromLatin1(kMensajeInvalido));
    rechazando_ = false;
}

void CajaFecha::keyPressEvent(QKeyEvent* evento) {
    if (evento->key() == Qt::Key_Escape && evento->modifiers() == Qt::NoModifier && cambiada_) {
        EscribirPosiciones(alEnfocar_);
        cambiada_ = false;
        evento->accept();
        return;
    }
    QLineEdit::keyPressEvent(evento);
}

}  // namespace manifiesto
