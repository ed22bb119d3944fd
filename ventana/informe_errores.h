#pragma once

#include <string>
#include <string_view>

namespace manifiesto {

// The caption of the default error report: the executable's base name up to its first full
// stop, first character in upper case and every other in lower case ("Manifiesto").
std::string TituloAplicacion(std::string_view nombreBaseEjecutable);

// The text of the default error report: the message with a full stop appended when its last
// character's code is above that of the full stop.
std::string TextoInformeError(std::string_view mensaje);

}  // namespace manifiesto
