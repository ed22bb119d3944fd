#pragma once

#include "import/tabla_textos.h"
#include "import/xlsx/fuente_bytes.h"

namespace manifiesto::xlsx {

// Reads a shared strings part into the table, every string in order: rich text runs joined,
// phonetic runs left out, _xHHHH_ escapes decoded, text cut at a first NUL. The count the part
// declares is not trusted for anything. Throws Error when the part cannot be read or would take
// the table past its limits.
void LeerCadenasCompartidas(FuenteBytes& parte, TablaTextos& tabla);

}  // namespace manifiesto::xlsx
