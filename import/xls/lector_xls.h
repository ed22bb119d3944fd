#pragma once

#include <memory>
#include <string>

#include "base/clave_secreta.h"
#include "base/regional.h"
#include "import/fuente_filas.h"
#include "import/progreso_lectura.h"

namespace manifiesto {

// The first worksheet of a legacy BIFF8 or BIFF5 workbook (an OLE compound file), or of an
// Excel 2.x to 4.0 file (BIFF2, BIFF3, BIFF4: its records alone).
// A BIFF8 workbook saved with a password opens with the password the spreadsheet program opens
// without asking, or else with `clave`; when neither opens it, ClaveNecesaria (Incorrecta when
// `clave` was given). Throws Error "No se pudo leer el libro «NAME»: ..." for anything it cannot
// read.
std::unique_ptr<FuenteFilas> AbrirLibroXls(const std::string& ruta,
                                           const ConfiguracionRegional& regional,
                                           ProgresoLectura* progreso = nullptr,
                                           const ClaveSecreta* clave = nullptr);

}  // namespace manifiesto
