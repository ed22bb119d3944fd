#pragma once

#include <memory>
#include <string>

#include "base/regional.h"
#include "import/fuente_filas.h"
#include "import/progreso_lectura.h"
#include "import/xlsx/zip_lectura.h"

namespace manifiesto {

// The first worksheet of an Office Open XML workbook (.xlsx, .xlsm, .xltx, .xltm). Opening reads
// the workbook's small parts and its shared strings; the sheet is then streamed as the walk goes
// down it (FilasLibro), inflated ahead on a thread of its own. Throws Error "No se pudo leer el
// libro «NAME»: ..." with the reason for anything it cannot read; LecturaCancelada when
// `progreso` asks to stop.
std::unique_ptr<FuenteFilas> AbrirLibroXlsx(const std::string& ruta,
                                            const ConfiguracionRegional& regional,
                                            const xlsx::LimitesLectura& limites = {},
                                            ProgresoLectura* progreso = nullptr);

// The same for an archive held in memory (null: the file at `ruta`), read in place; `ruta` names
// the workbook in messages.
std::unique_ptr<FuenteFilas> AbrirLibroXlsx(std::shared_ptr<const std::string> zip,
                                            const std::string& ruta,
                                            const ConfiguracionRegional& regional,
                                            const xlsx::LimitesLectura& limites = {},
                                            ProgresoLectura* progreso = nullptr);

}  // namespace manifiesto
