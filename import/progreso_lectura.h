#pragma once

#include <cstdint>

#include "base/error.h"

namespace manifiesto {

// Watches a workbook being read. Both calls come on the thread that reads (the one that runs the
// import), now and then, never per cell: an observer shared with another thread (a window's)
// synchronises on its own.
class ProgresoLectura {
  public:
    virtual ~ProgresoLectura() = default;
    // `hecho` of `total` bytes read. The total is what the workbook declares, so the walk may end
    // before it is reached; `hecho` never passes it.
    virtual void Avance(std::uint64_t hecho, std::uint64_t total) = 0;
    // True ends the read with LecturaCancelada.
    virtual bool Cancelado() const = 0;
};

// A read ended because the observer asked for it. As with any error, the rows read so far stay.
class LecturaCancelada : public Error {
  public:
    LecturaCancelada() : Error("Lectura cancelada.") {}
};

}  // namespace manifiesto
