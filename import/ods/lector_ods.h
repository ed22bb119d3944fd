#pragma once

#include <memory>
#include <string>

#include "base/regional.h"
#include "import/fuente_filas.h"
#include "import/progreso_lectura.h"

namespace manifiesto {

// The first sheet of an OpenDocument spreadsheet: a package (.ods, .ots), a zip whose
// content.xml holds the sheets, or a flat document (.fods), one XML file holding it all; told
// apart by their first bytes. Opening reads the content up to the first sheet; its rows are then
// streamed as the walk goes down them (FilasLibro), read ahead on a thread of its own. Throws
// Error "No se pudo leer el libro «NAME»: ..." with the reason for anything it cannot read;
// LecturaCancelada when `progreso` asks to stop.
std::unique_ptr<FuenteFilas> AbrirLibroOds(const std::string& ruta,
                                           const ConfiguracionRegional& regional,
                                           ProgresoLectura* progreso = nullptr);

}  // namespace manifiesto
