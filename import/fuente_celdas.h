#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace manifiesto {

// A read-only source of cell texts over one worksheet. Rows and columns count from 1.
class FuenteCeldas {
  public:
    virtual ~FuenteCeldas() = default;
    // The cell's text as the import sees it; throws Error when the cell cannot be read or
    // converted (an error value among them).
    virtual std::string TextoCelda(std::int32_t fila, std::int32_t columna) = 0;
    // The same text, as a view that lasts until the next call on the source: the walk reads a
    // few cells of every row and need not copy each of them.
    virtual std::string_view VistaCelda(std::int32_t fila, std::int32_t columna) {
        vista_ = TextoCelda(fila, columna);
        return vista_;
    }

  private:
    std::string vista_;
};

}  // namespace manifiesto
