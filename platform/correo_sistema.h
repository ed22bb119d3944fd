#pragma once

#include <memory>

#include "base/automatizacion_outlook.h"
#include "base/envio_simple_mapi.h"

namespace manifiesto {

// The ways this system hands a message to the mail program. Windows: Simple MAPI of the
// chosen program and Outlook's automation. Linux: the desktop's composer through xdg-email,
// and no Outlook.
std::unique_ptr<EnvioSimpleMapi> EnvioSimpleMapiDelSistema();
std::unique_ptr<AutomatizacionOutlook> AutomatizacionOutlookDelSistema();

}  // namespace manifiesto
