/*
 * Hands out one mail client for the whole process, built on the first call and shared by every
 * later one.
 */
#include "platform/correo_sistema.h"
#include "platform/registry.h"
#include "platform/sistema.h"

namespace manifiesto {

TMailClient& ClienteCorreoGlobal() {
    static TMailClient cliente(std::shared_ptr<Registry>(RegistroDelSistema()),
                               NombreBaseEjecutable(), EnvioSimpleMapiDelSistema(),
                               AutomatizacionOutlookDelSistema());
    return cliente;
}

}  // namespace manifiesto
