#pragma once

#include <string>
#include <string_view>

#include "base/entorno.h"
#include "base/pagina_codigos.h"
#include "base/registry.h"

namespace manifiesto {

// What the lookup needs of the machine, so that tests can give it an in-memory registry and
// folders of their own.
struct EntornoConfiguracion {
    Registry& registro;
    const PaginaCodigosAnsi& ansi;     // INI files without a byte-order mark
    std::string directorioWindows;     // the fallback folder for INI files
    std::string nombreBaseEjecutable;  // for an empty INI file name
    Entorno& sistema;                  // reads the INI file
};

// One setting: answered from HKEY_CURRENT_USER\Software\Talvenor\<base>\Ini\<section>, seeded
// from the INI file the first time the registry holds no text for it. Empty when not found.
std::string LeerValorIni(const EntornoConfiguracion& entorno, std::string_view archivoIni,
                         std::string_view seccion, std::string_view clave);

}  // namespace manifiesto
