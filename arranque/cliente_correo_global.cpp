#include "arranque/cliente_correo_global.h"

#include "base/registry.h"
#include "base/sistema.h"
#include "platform/correo_sistema.h"

namespace manifiesto {

TMailClient& ClienteCorreoGlobal() {
    static TMailClient cliente(std::shared_ptr<Registry>(RegistroDelSistema()),
                               NombreBaseEjecutable(), EnvioSimpleMapiDelSistema(),
                               AutomatizacionOutlookDelSistema());
    return cliente;
}

}  // namespace manifiesto
