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

// Counts the bytes a reader takes, tells the observer every so many and asks it whether to go on.
class MedidorLectura {
  public:
    explicit MedidorLectura(ProgresoLectura* progreso) : progreso_(progreso) {}

    // Adds to what the whole read is expected to take.
    void Esperar(std::uint64_t bytes) { total_ += bytes; }
    // Throws LecturaCancelada when the observer has asked to stop.
    void Sumar(std::uint64_t bytes);

  private:
    ProgresoLectura* progreso_;
    std::uint64_t total_ = 0;
    std::uint64_t hecho_ = 0;
    std::uint64_t avisado_ = 0;
    bool primero_ = true;
};

}  // namespace manifiesto
