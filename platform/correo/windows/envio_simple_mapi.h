#pragma once

#include <memory>
#include <string>

#include "base/mensaje_correo.h"

namespace manifiesto {

// Simple MAPI of an installed mail program: MAPISendMail of the library its mail-client key
// names, with the program's own window.
class EnvioSimpleMapi {
  public:
    virtual ~EnvioSimpleMapi() = default;
    // programa: a sub-key of the registry's mail clients. True when the program took the
    // message, False when the user cancelled it. Any other failure throws Error with a message
    // for the user.
    virtual bool Enviar(const std::string& programa, const MensajeCorreo& mensaje) = 0;
};

std::unique_ptr<EnvioSimpleMapi> EnvioSimpleMapiDelSistema();

}  // namespace manifiesto
