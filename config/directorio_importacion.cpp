/*
 * Names one INI setting and passes on LeerValorIni's answer unchanged.
 */
#include "config/directorio_importacion.h"

namespace manifiesto {

std::string DirectorioImportacion(const EntornoConfiguracion& entorno) {
    return LeerValorIni(entorno, "DOMIRA.INI", "VAN", "IMPORTAR");
}

}  // namespace manifiesto
