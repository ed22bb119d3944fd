#pragma once

#include <memory>
#include <string>

#include "base/regional.h"
#include "import/fuente_celdas.h"
#include "import/xlsx/zip_lectura.h"

namespace manifiesto {

// The first worksheet of an Office Open XML workbook (.xlsx, .xlsm, .xltx, .xltm), read once
// and kept in memory for the walk. Throws Error "No se pudo leer el libro «NAME»: ..." with the
// reason for anything it cannot read; nothing is kept then.
std::unique_ptr<FuenteCeldas> AbrirLibroXlsx(const std::string& ruta,
                                             const ConfiguracionRegional& regional,
                                             const xlsx::LimitesLectura& limites = {});

}  // namespace manifiesto
