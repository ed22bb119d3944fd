#pragma once

#include <QString>
#include <QValidator>

namespace manifiesto {

// Upper-cases one character at a time, as a Windows edit box in upper-case mode does: every
// character keeps its place and the text never grows ("ß" stays "ß"), so length limits hold.
QString MayusculasPorCaracter(const QString& texto);

// Makes an edit box upper-case whatever reaches it: typed, pasted or set by the program.
class ValidadorMayusculas : public QValidator {
    Q_OBJECT
  public:
    using QValidator::QValidator;
    State validate(QString& texto, int& posicion) const override;
};

}  // namespace manifiesto
