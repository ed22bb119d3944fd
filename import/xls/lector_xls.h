#pragma once

#include <memory>
#include <string>

#include "base/regional.h"
#include "import/fuente_filas.h"
#include "import/progreso_lectura.h"

namespace manifiesto {

// The first worksheet of a legacy BIFF8 workbook (an OLE compound file).
// Throws Error "No se pudo leer el libro «NAME»: ..." for anything it cannot read.
std::unique_ptr<FuenteFilas> AbrirLibroXls(const std::string& ruta,
                                           const ConfiguracionRegional& regional,
                                           ProgresoLectura* progreso = nullptr);

}  // namespace manifiesto
