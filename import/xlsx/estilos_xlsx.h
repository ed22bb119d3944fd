#pragma once

#include <string>
#include <vector>

#include "import/xlsx/zip_lectura.h"

namespace manifiesto::xlsx {

// For each cell format (the index a cell's s attribute gives), whether its number format shows
// a date or a time.
std::vector<bool> LeerEstilosDeFecha(ArchivoZip& archivo, const std::string& parteEstilos);

}  // namespace manifiesto::xlsx
