#pragma once

#include <string>

#include "base/mensaje_correo.h"

namespace manifiesto {

// Hands a message to a mail program's composer, which shows it to the user for sending.
class EnvioSimpleMapi {
  public:
    virtual ~EnvioSimpleMapi() = default;
    // programa: the installed mail program's name (a sub-key of the registry's mail clients).
    // True when the program took the message, False when the user cancelled it. Any other
    // failure throws Error with a message for the user.
    virtual bool Enviar(const std::string& programa, const MensajeCorreo& mensaje) = 0;
};

}  // namespace manifiesto
