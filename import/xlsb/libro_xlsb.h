#pragma once

#include "import/xlsx/fuente_bytes.h"
#include "import/xlsx/libro_xlsx.h"

namespace manifiesto::xlsb {

// What the binary workbook part says that the reader needs: its sheets in order, each by its
// relationship id, and whether dates count from 1904.
xlsx::LibroXlsx LeerLibro(xlsx::FuenteBytes& parte);

}  // namespace manifiesto::xlsb
