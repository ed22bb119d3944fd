#pragma once

#include <string>
#include <vector>

#include "import/xlsx/zip_lectura.h"

namespace manifiesto::xlsx {

struct HojaLibro {
    std::string id;      // the relationship id
    std::string nombre;  // as the workbook shows it
};

// What the workbook part says that the reader needs.
struct LibroXlsx {
    std::vector<HojaLibro> hojas;  // <sheet> elements, in document order
    bool fecha1904 = false;
};

LibroXlsx LeerLibro(ArchivoZip& archivo, const std::string& parteLibro);

}  // namespace manifiesto::xlsx
