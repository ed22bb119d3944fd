#pragma once

#include <memory>
#include <string>

#include "base/regional.h"
#include "import/fuente_filas.h"
#include "import/progreso_lectura.h"

namespace manifiesto {

// A SYLK file (.slk, "ID;P..." first), the one sheet it holds, as the spreadsheet program opens
// it: C records give the cells (;X column, ;Y row, both carried on from the record before when
// left out; ;K the value: a number, a quoted text, TRUE or FALSE, an error such as #N/A); P
// records the number formats and F records which cell, column, row or default takes which, so
// that a number shown as a date is a date; an O record's ;V4 the 1904 date system. Text is
// UTF-8 when well formed, else Windows-1252, with the ESC sequences Excel writes for letters
// beyond ASCII. Rows stream in order; a file whose cells are out of row order is read whole
// into a table in order, bounded by the file's size. Throws Error "No se pudo leer el libro
// «NAME»: ..." for what it cannot read; LecturaCancelada when `progreso` asks to stop.
std::unique_ptr<FuenteFilas> AbrirLibroSylk(const std::string& ruta,
                                            const ConfiguracionRegional& regional,
                                            ProgresoLectura* progreso = nullptr);

}  // namespace manifiesto
