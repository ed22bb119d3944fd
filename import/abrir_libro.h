#pragma once

#include <memory>
#include <string>

#include "base/regional.h"
#include "import/fuente_celdas.h"

namespace manifiesto {

// Opens a workbook, told by its first bytes (.xlsx/.xlsm/.xltx/.xltm or legacy .xls), and gives
// the cells of its first worksheet. Throws Error with "No se pudo leer el libro «NAME»: ..."
// and the reason for anything it cannot read.
std::unique_ptr<FuenteCeldas> AbrirLibro(const std::string& ruta,
                                         const ConfiguracionRegional& regional);

}  // namespace manifiesto
