#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/regional.h"
#include "import/sumidero_guias.h"

namespace manifiesto::cli {

// The workbook's rows into the sink as ImportarManifiesto reads them; a workbook saved with a
// password opens with `clave` (--clave), or else with one asked for on the terminal, again after
// a wrong one. Without a terminal, or when the user gives none, the error says how to give it.
// Errors as ImportarManifiesto's.
void ImportarConClave(const std::string& ruta, SumideroGuias& lista,
                      const ConfiguracionRegional& regional,
                      const std::optional<std::string>& clave);

// The command line's `--clave` option: taken out of the arguments with its value ("--clave X"
// or "--clave=X"). False when it lacks its value.
bool TomarOpcionClave(std::vector<std::string_view>& argumentos, std::optional<std::string>& clave);

}  // namespace manifiesto::cli
