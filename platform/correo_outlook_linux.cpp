#include "base/error.h"
#include "platform/correo_sistema.h"

namespace manifiesto {

namespace {

// There is no automation server here, so Outlook is as absent as on a Windows machine
// without it: the failure to reach it goes to the caller.
class SinOutlook : public AutomatizacionOutlook {
  public:
    std::unique_ptr<AplicacionOutlook> Conectar() override {
        throw Error(
            "Cadena de clase no válida: \"Outlook.Application\" no está registrada en este "
            "sistema");
    }
};

}  // namespace

std::unique_ptr<AutomatizacionOutlook> AutomatizacionOutlookDelSistema() {
    return std::make_unique<SinOutlook>();
}

}  // namespace manifiesto
