/*
 * Upper-cases text by simple case mapping, one code point at a time, and lets an edit box apply it
 * through a validator that rewrites the text in place and then accepts it.
 */
#include "app-qt/mayusculas.h"

namespace manifiesto {

QString MayusculasPorCaracter(const QString& texto) {
    QString resultado;
    resultado.reserve(texto.size());
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const QChar c = texto[i];
        // A surrogate pair is one code point held in two QChars, so both halves are mapped
        // together and the index skips the second. A lone surrogate goes through the single-unit
        // path below.
        if (c.isHighSurrogate() && i + 1 < texto.size() && texto[i + 1].isLowSurrogate()) {
            const char32_t punto = QChar::surrogateToUcs4(c, texto[i + 1]);
            const char32_t mayuscula = QChar::toUpper(punto);
            // Simple case mapping may leave the supplementary planes; keep the pair then.
            if (QChar::requiresSurrogates(mayuscula)) {
                resultado += QChar(QChar::highSurrogate(mayuscula));
                resultado += QChar(QChar::lowSurrogate(mayuscula));
            } else {
                resultado += c;
                resultado += texto[i + 1];
            }
            ++i;
            continue;
        }
        const char32_t mayuscula = QChar::toUpper(static_cast<char32_t>(c.unicode()));
        resultado += QChar::requiresSurrogates(mayuscula) ? c : QChar(mayuscula);
    }
    return resultado;
}

QValidator::State ValidadorMayusculas::validate(QString& texto, int&) const {
    texto = MayusculasPorCaracter(texto);
    return Acceptable;
}

}  // namespace manifiesto
