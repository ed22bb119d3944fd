#pragma once

#include <memory>
#include <string>

#include "base/regional.h"
#include "import/fuente_filas.h"
#include "import/progreso_lectura.h"

namespace manifiesto {

// The first table of a web page (HTML or XHTML, as web systems and spreadsheet programs save a
// sheet, often under an .xls name), streamed from the file as a sheet: see LectorTablaHtml for
// what a cell holds. The character set is the byte-order mark's, else the one the page names in
// a <meta>, else UTF-8, or Windows-1252 when the text is not UTF-8. Throws Error "No se pudo
// leer el libro «NAME»: ..." for what it cannot read; LecturaCancelada when `progreso` asks to
// stop.
std::unique_ptr<FuenteFilas> AbrirLibroHtml(const std::string& ruta,
                                            const ConfiguracionRegional& regional,
                                            ProgresoLectura* progreso = nullptr);

}  // namespace manifiesto
