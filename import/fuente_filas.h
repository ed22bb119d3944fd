#pragma once

#include <cstdint>
#include <string_view>

namespace manifiesto {

// One row of a worksheet as a row source hands it over: its number and its cells by column.
class FilaHoja {
  public:
    // Rows count from 1.
    std::uint32_t Numero() const { return numero_; }
    // The text of the row's cell in that column (counted from 1) as the import sees it; empty
    // where the row has no cell. The view lasts until the next call on the row or its source.
    // Throws Error when the cell cannot be read or converted (an error value among them).
    virtual std::string_view Texto(std::int32_t columna) = 0;

  protected:
    FilaHoja() = default;
    FilaHoja(const FilaHoja&) = default;
    FilaHoja& operator=(const FilaHoja&) = default;
    ~FilaHoja() = default;

    std::uint32_t numero_ = 0;
};

// A worksheet as the rows that hold cells, going down: the walk only moves down, so it pulls
// the rows one after another and looks its columns up in each. A source hands a row over only
// once every cell of it has been read.
class FuenteFilas {
  public:
    virtual ~FuenteFilas() = default;
    // The next row, below the one given before; null at the end of the sheet, and from then on.
    // The row lasts until the next call. Throws Error for what cannot be read.
    virtual FilaHoja* Siguiente() = 0;
};

}  // namespace manifiesto
