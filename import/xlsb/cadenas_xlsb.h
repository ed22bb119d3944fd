#pragma once

#include "import/tabla_textos.h"
#include "import/xlsx/fuente_bytes.h"

namespace manifiesto::xlsb {

// Reads a binary shared strings part into the table, every string in order: of a rich string
// its text alone, cut at a first NUL. The count the part declares is not trusted for anything.
// Throws Error when the part cannot be read or would take the table past its limits.
void LeerCadenasCompartidas(xlsx::FuenteBytes& parte, TablaTextos& tabla);

}  // namespace manifiesto::xlsb
