#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "import/xlsx/zip_lectura.h"

namespace manifiesto::xlsx {

// The texts of the shared strings at `indices` (ascending, no repeats), in that order: rich
// text runs joined, phonetic runs left out, _xHHHH_ escapes decoded. Only those are kept.
// An index past the table is an error.
std::vector<std::string> LeerCadenasCompartidas(ArchivoZip& archivo, const std::string& parte,
                                                const std::vector<std::uint32_t>& indices);

}  // namespace manifiesto::xlsx
