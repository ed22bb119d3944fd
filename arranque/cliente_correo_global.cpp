/*
 * Holds one mail client for all callers, built inside the first call.
 */
#include "arranque/cliente_correo_global.h"

#include "base/registry.h"
#include "base/sistema.h"
#include "platform/correo/programa_correo_sistema.h"

namespace manifiesto {

TMailClient& ClienteCorreoGlobal() {
    // Should construction throw, the next call tries again.
    static TMailClient cliente(std::shared_ptr<Registry>(RegistroDelSistema()),
                               NombreBaseEjecutable(), ProgramaCorreoDelSistema());
    return cliente;
}

}  // namespace manifiesto
