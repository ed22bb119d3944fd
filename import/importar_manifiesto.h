#pragma once

#include <string>

#include "base/clave_secreta.h"
#include "base/regional.h"
#include "import/progreso_lectura.h"
#include "import/sumidero_guias.h"

namespace manifiesto {

// The "Excel" command once a workbook has been chosen and the list cleared: opens the workbook
// and walks its first worksheet into the sink. Errors propagate with the rows appended so far
// kept; a stop asked through `progreso` ends the walk the same way, with LecturaCancelada.
// `progreso` (optional) is called on the calling thread, which may be a worker of the window's.
// A workbook saved with a password opens with `clave`, or throws ClaveNecesaria.
void ImportarManifiesto(const std::string& ruta, SumideroGuias& lista,
                        const ConfiguracionRegional& regional, ProgresoLectura* progreso = nullptr,
                        const ClaveSecreta* clave = nullptr);

}  // namespace manifiesto
