#pragma once

#include <string>

#include "base/mensaje_correo.h"

namespace manifiesto {

// The user's mail program as far as handing it a message goes: the program opens the message
// in its own window, and the user sends it from there.
class ProgramaCorreo {
  public:
    virtual ~ProgramaCorreo() = default;
    // programa: the installed mail program the user chose (a sub-key of the registry's mail
    // clients); each system decides how far that name matters. True when the message reached
    // the program's window; False when the user cancelled it, or when the program refused a
    // part of it before showing anything. Any other failure throws Error with a message for
    // the user.
    virtual bool PasarMensaje(const std::string& programa, const MensajeCorreo& mensaje) = 0;
};

}  // namespace manifiesto
