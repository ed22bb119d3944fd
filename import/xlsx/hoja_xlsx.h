#pragma once

#include <string>
#include <vector>

#include "import/xlsx/celdas_hoja.h"
#include "import/xlsx/zip_lectura.h"

namespace manifiesto::xlsx {

// Streams a worksheet part and keeps the cells the manifest walk can read: rows from 5 down,
// columns A, D, F, I, K, L, M, N and O. Every cell reference is checked, kept or not.
// `estilosFecha` tells, per cell format, whether numbers show as dates.
void LeerHoja(ArchivoZip& archivo, const std::string& parteHoja,
              const std::vector<bool>& estilosFecha, bool fecha1904, CeldasHoja& celdas);

// The same over the sheet's bytes. `conExpat` reads them with Expat instead of our scanner: the
// tests hold the two to the same cells.
void LeerHojaDe(FuenteBytes& fuente, const std::vector<bool>& estilosFecha, bool fecha1904,
                CeldasHoja& celdas, bool conExpat = false);

// Whether the walk can ever read that cell.
bool CeldaLegible(std::uint32_t fila, std::uint32_t columna);

}  // namespace manifiesto::xlsx
