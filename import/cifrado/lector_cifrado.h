#pragma once

#include <memory>
#include <string>

#include "base/clave_secreta.h"
#include "base/regional.h"
#include "import/fuente_filas.h"
#include "import/progreso_lectura.h"

namespace manifiesto {

// An .xlsx saved with a password: a compound file holding its encryption's description and the
// encrypted package. The package is decrypted into memory and read as any .xlsx. The password
// the spreadsheet program opens without asking is tried first, then `clave` if given; when
// neither opens it, ClaveNecesaria (Incorrecta when `clave` was given). Null when the compound
// file holds no encrypted package (a legacy .xls). Other failures are Error with "No se pudo
// leer el libro «NAME»: ..."; LecturaCancelada when `progreso` asks to stop.
std::unique_ptr<FuenteFilas> AbrirLibroCifrado(const std::string& ruta,
                                               const ConfiguracionRegional& regional,
                                               ProgresoLectura* progreso,
                                               const ClaveSecreta* clave);

}  // namespace manifiesto
