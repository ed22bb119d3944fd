#pragma once

#include <QString>

namespace manifiesto {

// The caption of the default error report: the executable's base name up to its first full
// stop, first character in upper case and every other in lower case ("Manifiesto").
QString TituloAplicacion(const QString& nombreBaseEjecutable);

// The text of the default error report: the message with a full stop appended when its last
// character's code is above that of the full stop.
QString TextoInformeError(const QString& mensaje);

}  // namespace manifiesto
