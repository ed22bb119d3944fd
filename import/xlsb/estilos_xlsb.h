#pragma once

#include <vector>

#include "import/xlsx/fuente_bytes.h"

namespace manifiesto::xlsb {

// For each cell format of the binary styles part (the index a cell record gives), whether its
// number format shows a date or a time: the part's own codes first, else the built-in ids.
std::vector<bool> LeerEstilosDeFecha(xlsx::FuenteBytes& parte);

}  // namespace manifiesto::xlsb
