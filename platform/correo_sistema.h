#pragma once

#include <memory>

#include "mail/automatizacion_outlook.h"
#include "mail/envio_simple_mapi.h"
#include "mail/mail_client.h"

namespace manifiesto {

// The ways this system hands a message to the mail program. Windows: Simple MAPI of the
// chosen program and Outlook's automation. Linux: the desktop's composer through xdg-email,
// and no Outlook.
std::unique_ptr<EnvioSimpleMapi> EnvioSimpleMapiDelSistema();
std::unique_ptr<AutomatizacionOutlook> AutomatizacionOutlookDelSistema();

// The program's one mail client, built on first use from the user's registry and the
// executable's name, and kept until the process ends. Building it only reads the registry.
TMailClient& ClienteCorreoGlobal();

}  // namespace manifiesto
