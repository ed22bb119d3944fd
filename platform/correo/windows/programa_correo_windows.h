#pragma once

#include <memory>
#include <string>

#include "base/programa_correo.h"
#include "platform/correo/windows/automatizacion_outlook.h"
#include "platform/correo/windows/envio_simple_mapi.h"

namespace manifiesto {

// The Windows mail program: Outlook through its automation when the chosen program's name
// holds "OUTLOOK", any other program through its Simple MAPI.
class ProgramaCorreoWindows : public ProgramaCorreo {
  public:
    ProgramaCorreoWindows(std::unique_ptr<EnvioSimpleMapi> simpleMapi,
                          std::unique_ptr<AutomatizacionOutlook> outlook);
    bool PasarMensaje(const std::string& programa, const MensajeCorreo& mensaje) override;

  private:
    bool PasarPorOutlook(const MensajeCorreo& mensaje);

    std::unique_ptr<EnvioSimpleMapi> simpleMapi_;
    std::unique_ptr<AutomatizacionOutlook> outlook_;
};

}  // namespace manifiesto
