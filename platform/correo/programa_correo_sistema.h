#pragma once

#include <memory>

#include "base/programa_correo.h"

namespace manifiesto {

// How this system hands a message to the mail program. Windows: Outlook's automation when the
// chosen program is Outlook, the program's Simple MAPI otherwise. Elsewhere: the desktop's
// composer through xdg-email.
std::unique_ptr<ProgramaCorreo> ProgramaCorreoDelSistema();

}  // namespace manifiesto
