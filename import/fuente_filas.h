#pragma once

#include <cstdint>
#include <exception>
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

// What a source throws, once, when it finds that rows it has handed over lacked cells that the
// workbook stores further down (cells out of row order, met too late to hold the rows back): the
// rows given so far do not count, and the source starts again from the sheet's first row, now
// in order. Not an Error: whoever walks the rows starts over; nobody is told.
class FilasDeNuevo : public std::exception {
  public:
    const char* what() const noexcept override { return "las filas empiezan de nuevo"; }
};

// A worksheet as the rows that hold cells, going down: the walk only moves down, so it pulls
// the rows one after another and looks its columns up in each. Every cell of a row is in it:
// a source that hands rows over before it has seen the whole sheet and then meets a late cell of
// one of them throws FilasDeNuevo and gives the rows again from the first.
class FuenteFilas {
  public:
    virtual ~FuenteFilas() = default;
    // The next row, below the one given before; null at the end of the sheet, and from then on.
    // The row lasts until the next call. Throws Error for what cannot be read, FilasDeNuevo as
    // above.
    virtual FilaHoja* Siguiente() = 0;
    // The walk needs no more rows. A source that hands rows over before it has seen the whole
    // sheet looks through the rest for late cells of the rows it gave, and throws FilasDeNuevo
    // when there is one; what cannot be read in the rest is no concern of the walk's and is let
    // be. Others have nothing to do.
    virtual void Terminar() {}
};

}  // namespace manifiesto
