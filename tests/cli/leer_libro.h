#pragma once

#include <string>

#include "apoyo/directorio_temporal.h"
#include "cli/proceso_hijo.h"

namespace manifiesto::prueba {

// `manifiesto-cli leer` on a workbook of `dir`, run from there under `locale` (LC_ALL and LANG):
// the tests of each format compare its rows with those of the same manifest as an .xlsx.
inline ResultadoHijo LeerLibro(const DirectorioTemporal& dir, const std::string& libro,
                               const std::string& locale = "C.UTF-8") {
    return EjecutarPrograma(MANIFIESTO_CLI, {"leer", libro}, {"LC_ALL=" + locale, "LANG=" + locale},
                            dir.Ruta());
}

}  // namespace manifiesto::prueba
