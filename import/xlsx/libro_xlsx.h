#pragma once

#include <string>
#include <vector>

#include "import/xlsx/zip_lectura.h"

namespace manifiesto::xlsx {

// What the workbook part says that the reader needs.
struct LibroXlsx {
    std::vector<std::string> idsHojas;  // relationship ids of <sheet>, in document order
    bool fecha1904 = false;
};

LibroXlsx LeerLibro(ArchivoZip& archivo, const std::string& parteLibro);

}  // namespace manifiesto::xlsx
