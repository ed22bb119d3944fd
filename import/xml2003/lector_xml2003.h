#pragma once

#include <memory>
#include <string>

#include "base/regional.h"
#include "import/fuente_filas.h"
#include "import/progreso_lectura.h"

namespace manifiesto {

// The first worksheet of an Excel 2003 XML workbook (SpreadsheetML, "XML Spreadsheet 2003"),
// streamed from the file. Throws Error "No se pudo leer el libro «NAME»: ..." for what it cannot
// read; LecturaCancelada when `progreso` asks to stop.
std::unique_ptr<FuenteFilas> AbrirLibroXml2003(const std::string& ruta,
                                               const ConfiguracionRegional& regional,
                                               ProgresoLectura* progreso = nullptr);

}  // namespace manifiesto
