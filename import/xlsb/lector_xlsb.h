#pragma once

#include <memory>
#include <string>

#include "base/regional.h"
#include "import/fuente_filas.h"
#include "import/progreso_lectura.h"
#include "import/xlsx/zip_lectura.h"

namespace manifiesto {

// The first worksheet of a binary Excel workbook (.xlsb): the parts of an .xlsx, their records
// binary. Opening reads the workbook's small parts and its shared strings; the sheet is then
// streamed as the walk goes down it (FilasLibro), read ahead on a thread of its own. Throws
// Error "No se pudo leer el libro «NAME»: ..." with the reason for anything it cannot read;
// LecturaCancelada when `progreso` asks to stop.
std::unique_ptr<FuenteFilas> AbrirLibroXlsb(const std::string& ruta,
                                            const ConfiguracionRegional& regional,
                                            const xlsx::LimitesLectura& limites = {},
                                            ProgresoLectura* progreso = nullptr);

// Whether the zip at `ruta` is a binary workbook: its main document is a binary part, or it
// names none and holds xl/workbook.bin. False for anything that cannot be read.
bool EsLibroXlsb(const std::string& ruta);

}  // namespace manifiesto
