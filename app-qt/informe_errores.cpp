/*
 * Turns an executable's name into a title and ends an error message with a full stop.
 */
#include "app-qt/informe_errores.h"

namespace manifiesto {

QString TituloAplicacion(const QString& nombreBaseEjecutable) {
    // Cuts at the first dot; without one, indexOf gives -1 and left(-1) keeps the whole name.
    // "MANIFIESTO.EXE" ends up as "Manifiesto".
    QString titulo = nombreBaseEjecutable.left(nombreBaseEjecutable.indexOf(u'.'));
    for (qsizetype i = 0; i < titulo.size(); ++i) {
        const char32_t c = titulo[i].unicode();
        const char32_t cambiada = i == 0 ? QChar::toUpper(c) : QChar::toLower(c);
        if (!QChar::requiresSurrogates(cambiada)) {
            titulo[i] = QChar(cambiada);
        }
    }
    return titulo;
}

QString TextoInformeError(const QString& mensaje) {
    // Compares character codes: "Fallo" gets a stop, while "Fallo." and "Fallo!" stay as they are.
    if (!mensaje.isEmpty() && mensaje.back().unicode() > u'.') {
        return mensaje + u'.';
    }
    return mensaje;
}

}  // namespace manifiesto
