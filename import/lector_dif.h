#pragma once

#include <memory>
#include <string>

#include "base/regional.h"
#include "import/fuente_filas.h"
#include "import/progreso_lectura.h"

namespace manifiesto {

// A DIF file (.dif, "TABLE" first), as the spreadsheet program opens it: a header of topics
// up to DATA, then the values tuple by tuple, each tuple a row (-1,0 BOT begins one, -1,0 EOD
// ends the data), each value a column: "0,n" with V a number, TRUE or FALSE a truth value, NA
// or ERROR an error; "1,0" and a text. DIF holds no formats: a date is its serial number. Text
// is UTF-8 when well formed, else Windows-1252. The file is read a row at a time. Throws Error
// "No se pudo leer el libro «NAME»: ..." for what it cannot read; LecturaCancelada when
// `progreso` asks to stop.
std::unique_ptr<FuenteFilas> AbrirLibroDif(const std::string& ruta,
                                           const ConfiguracionRegional& regional,
                                           ProgresoLectura* progreso = nullptr);

}  // namespace manifiesto
