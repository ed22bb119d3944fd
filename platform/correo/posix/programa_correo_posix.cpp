#include <memory>
#include <string>

#include "base/error.h"
#include "platform/correo/nombra_outlook.h"
#include "platform/correo/posix/envio_xdg_email.h"
#include "platform/correo/programa_correo_sistema.h"

namespace manifiesto {

namespace {

class ProgramaCorreoPosix : public ProgramaCorreo {
  public:
    bool PasarMensaje(const std::string& programa, const MensajeCorreo& mensaje) override {
        // There is no automation server here, so Outlook is as absent as on a Windows machine
        // without it: the failure to reach it goes to the caller.
        if (NombraOutlook(programa)) {
            throw Error(
                "Cadena de clase no válida: \"Outlook.Application\" no está registrada en este "
                "sistema");
        }
        // Any other program: the desktop decides which composer opens, the program chosen in
        // the registry being a Windows notion.
        return xdgEmail_.Enviar(mensaje);
    }

  private:
    EnvioXdgEmail xdgEmail_;
};

}  // namespace

std::unique_ptr<ProgramaCorreo> ProgramaCorreoDelSistema() {
    return std::make_unique<ProgramaCorreoPosix>();
}

}  // namespace manifiesto
