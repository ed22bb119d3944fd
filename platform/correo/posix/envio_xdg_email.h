#pragma once

#include <functional>
#include <string>
#include <vector>

#include "base/mensaje_correo.h"

namespace manifiesto {

// Runs a program with the given argument vector (argv[0] first), without a shell, waits for it
// and answers its exit code. Throws Error when the program cannot be started.
using EjecutorPrograma = std::function<int(const std::vector<std::string>& argumentos)>;

// posix_spawnp: the program is looked for in PATH when it has no "/".
int EjecutarSinShell(const std::vector<std::string>& argumentos);

// The desktop's mail composer, reached through xdg-email (xdg-utils). The composer shows the
// message and the user sends it; a cancel there is not seen here, so a hand-over that worked
// answers True. Throws Error with a message for the user when xdg-email fails.
class EnvioXdgEmail {
  public:
    explicit EnvioXdgEmail(std::string programa = "xdg-email",
                           EjecutorPrograma ejecutor = EjecutarSinShell);
    bool Enviar(const MensajeCorreo& mensaje);

    // The whole argument vector for a message, argv[0] first.
    std::vector<std::string> Argumentos(const MensajeCorreo& mensaje) const;

  private:
    std::string programa_;
    EjecutorPrograma ejecutor_;
};

}  // namespace manifiesto
