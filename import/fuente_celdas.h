#pragma once

#include <cstdint>
#include <string>

namespace manifiesto {

// A read-only source of cell texts over one worksheet. Rows and columns count from 1.
class FuenteCeldas {
  public:
    virtual ~FuenteCeldas() = default;
    // The cell's text as the import sees it; throws Error when the cell cannot be read or
    // converted (an error value among them).
    virtual std::string TextoCelda(std::int32_t fila, std::int32_t columna) = 0;
};

}  // namespace manifiesto
