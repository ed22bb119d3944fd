#pragma once

#include <QLineEdit>
#include <QString>

namespace manifiesto {

// The masked date box: day and month of two positions that take a digit or stay blank, a
// year of four positions that each need a digit, the regional date separator between them.
// Blank positions show "_" while editing and a space in the text the box gives.
class CajaFecha : public QLineEdit {
    Q_OBJECT
  public:
    static constexpr auto kMensajeInvalido =
        "Invalid input value.  Use escape key to abandon changes";

    explicit CajaFecha(QChar separador, QWidget* padre = nullptr);

    QChar Separador() const { return separador_; }

    // Ten positions, separators in place and a space for every blank position.
    QString Texto() const;
    // Splits at the separator and fits day, month and year into their positions from the
    // right: a short part gets leading blanks, a long one loses its leading characters.
    void PonerTexto(const QString& texto);
    // Changed by the user since the program last set the text or Escape restored it.
    bool Cambiada() const { return cambiada_; }

  signals:
    // Left after a change with a blank year position; the focus is back in the box.
    void EntradaInvalida(const QString& mensaje);

  protected:
    void focusInEvent(QFocusEvent* evento) override;
    void focusOutEvent(QFocusEvent* evento) override;
    void keyPressEvent(QKeyEvent* evento) override;

  private:
    // Ten positions as displayText() gives them, "_" for a blank.
    void EscribirPosiciones(const QString& posiciones);
    int PrimeraPosicionInvalida() const;
    void Rechazar();

    QChar separador_;
    QString alEnfocar_;
    bool cambiada_ = false;
    bool rechazando_ = false;
};

}  // namespace manifiesto
