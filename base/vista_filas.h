#pragma once

#include <concepts>
#include <cstddef>
#include <span>
#include <vector>

#include "base/fila_guia.h"
#include "base/vista_fila.h"

namespace manifiesto {

// The rows a reader goes through in order, whoever keeps them: the window's list keeps them
// packed, the command line and the tests in a vector of FilaGuia. It views them, holds none,
// and is valid while they stand unedited.
class VistaFilas {
  public:
    VistaFilas() = default;
    VistaFilas(std::span<const FilaGuia> filas)  // NOLINT: a vector of rows is a view of them
        : origen_(filas.data()), cantidad_(filas.size()), leer_(&DeFilaGuia) {}
    VistaFilas(const std::vector<FilaGuia>& filas)  // NOLINT: as above
        : VistaFilas(std::span<const FilaGuia>(filas)) {}
    // A store that hands out its rows by number.
    template <class Almacen>
    requires requires(const Almacen& a, std::size_t i) {
        { a.Fila(i) } -> std::same_as<VistaFila>;
        { a.Cantidad() } -> std::convertible_to<std::size_t>;
    }
    explicit VistaFilas(const Almacen& almacen)
        : origen_(&almacen),
          cantidad_(almacen.Cantidad()),
          leer_([](const void* origen, std::size_t i) {
              return static_cast<const Almacen*>(origen)->Fila(i);
          }) {}

    std::size_t size() const { return cantidad_; }
    bool empty() const { return cantidad_ == 0; }
    // Without a check, as a span's.
    VistaFila operator[](std::size_t i) const { return leer_(origen_, i); }

  private:
    static VistaFila DeFilaGuia(const void* origen, std::size_t i) {
        return static_cast<const FilaGuia*>(origen)[i].Vista();
    }

    const void* origen_ = nullptr;
    std::size_t cantidad_ = 0;
    VistaFila (*leer_)(const void*, std::size_t) = &DeFilaGuia;
};

}  // namespace manifiesto
