#pragma once

#include <memory>
#include <string>

#include "base/clave_secreta.h"
#include "base/regional.h"
#include "import/fuente_filas.h"
#include "import/progreso_lectura.h"

namespace manifiesto {

// Opens a workbook, told by its content (.xlsx/.xlsm/.xltx/.xltm, .xlsb, legacy .xls, an
// OpenDocument .ods or flat .fods, or a text file of fields such as a .csv), and gives the rows of
// its first worksheet (or of the text), read as the walk goes down it. Throws Error with "No se
// pudo leer el libro «NAME»: ..." and the reason for anything it cannot read, there or later from
// the source; LecturaCancelada when `progreso` asks to stop. `progreso` is called on the thread
// that opens and reads, and must outlive the source.
// A workbook saved with a password opens with `clave` (see AbrirLibroCifrado), or throws
// ClaveNecesaria for the caller to ask for it.
std::unique_ptr<FuenteFilas> AbrirLibro(const std::string& ruta,
                                        const ConfiguracionRegional& regional,
                                        ProgresoLectura* progreso = nullptr,
                                        const ClaveSecreta* clave = nullptr);

}  // namespace manifiesto
