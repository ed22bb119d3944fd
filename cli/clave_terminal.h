#pragma once

#include <optional>
#include <string_view>

#include "base/clave_secreta.h"

namespace manifiesto::cli {

// Asks for a password on the terminal the program was started from, showing `pregunta` on
// standard error and not echoing what is typed. Nothing when standard input is not a terminal
// (a script, a pipe) or the user gives an empty line or ends the input.
std::optional<ClaveSecreta> PedirClaveEnTerminal(std::string_view pregunta);

}  // namespace manifiesto::cli
