#pragma once

#include <string>

#include "config/leer_valor_ini.h"

namespace manifiesto {

// The import directory, where the three files go: the setting IMPORTAR of section VAN of the
// DOMIRA module, looked up afresh at every call. Empty when it is not defined.
std::string DirectorioImportacion(const EntornoConfiguracion& entorno);

}  // namespace manifiesto
