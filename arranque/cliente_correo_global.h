#pragma once

#include "mail/mail_client.h"

namespace manifiesto {

// The program's one mail client, built on first use from the user's registry and the
// executable's name, and kept until the process ends. Building it only reads the registry.
TMailClient& ClienteCorreoGlobal();

}  // namespace manifiesto
