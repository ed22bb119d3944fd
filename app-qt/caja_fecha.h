#pragma once

#include <QLineEdit>
#include <QString>

#include "ventana/mascara_fecha.h"

namespace manifiesto {

// The masked date box: a Qt input mask does the typing, MascaraFecha keeps the rules (fitting
// program-set text, what Escape brings back, when leaving is refused).
class CajaFecha : public QLineEdit {
    Q_OBJECT
  public:
    explicit CajaFecha(const QString& separador, QWidget* padre = nullptr);
    explicit CajaFecha(QChar separador, QWidget* padre = nullptr)
        : CajaFecha(QString(separador), padre) {}

    QChar Separador() const;

    // Ten positions, separators in place and a space for every blank position.
    QString Texto() const;
    // Splits at the separator and fits day, month and year into their positions from the
    // right: a short part gets leading blanks, a long one loses its leading characters.
    void PonerTexto(const QString& texto);
    // Changed by the user since the box got the focus or the program set its text.
    bool Cambiada() const { return mascara_.Cambiada(); }

  signals:
    // Left after a change with a blank year position; the focus is back in the box.
    void EntradaInvalida();

  protected:
    void focusInEvent(QFocusEvent* evento) override;
    void focusOutEvent(QFocusEvent* evento) override;
    void keyPressEvent(QKeyEvent* evento) override;

  private:
    // Shows the model's positions, "_" for a blank.
    void Mostrar();
    void Rechazar(int posicion);

    MascaraFecha mascara_;
    bool rechazando_ = false;
    bool mostrando_ = false;
};

}  // namespace manifiesto
