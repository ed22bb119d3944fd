#pragma once

#include <cstdint>
#include <string_view>
#include <unordered_map>

#include "import/valor_celda.h"

namespace manifiesto::xls {

// The cells of a worksheet that the manifest walk can read (columns A D F I K L M N O), by row
// and column counted from 1. Other columns are never kept, so a wide sheet costs no memory.
class CeldasHoja {
  public:
    static bool ColumnaLeida(std::uint32_t columna);
    void Poner(std::uint32_t fila, std::uint32_t columna, ValorCelda valor);
    // The cell's value, or nullptr for a cell the sheet does not hold.
    const ValorCelda* Buscar(std::int64_t fila, std::int64_t columna) const;
    std::size_t Cantidad() const { return celdas_.size(); }

  private:
    std::unordered_map<std::uint64_t, ValorCelda> celdas_;
};

// The first worksheet (not a chart, macro or dialog sheet) of a BIFF8 "Workbook" or BIFF5
// "Book" stream. Numbers whose cell format is a date come back as dates in the 1900 date
// system. Throws Error with the reason in Spanish for a password-protected or malformed stream.
CeldasHoja LeerPrimeraHoja(std::string_view flujo);

// The reason given for a workbook protected by a password.
extern const char* const kMotivoContrasena;

}  // namespace manifiesto::xls
