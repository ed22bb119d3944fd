#pragma once

#include <cstdint>

#include "import/fila_leida.h"

namespace manifiesto {

// What both sheet readers give the walk: the rows of a sheet as their format's Avanzar reads
// them into a VentanaFilas, either by number going down (Fila) or one after another (Siguiente).
class HojaPorFilas {
  public:
    virtual ~HojaPorFilas() = default;

    // Null when row `fila` was passed already: rows are asked for going down.
    // Throws Error with the reason for what cannot be read.
    const FilaLeida* Fila(std::uint32_t fila);
    // Or the rows one after another, those that hold cells the walk reads; null at the end.
    const FilaLeida* Siguiente();

  protected:
    // Reads on until a row the walk reads begins, setting pausa_ (the one before it is then
    // complete), or to the sheet's end, setting terminado_.
    virtual void Avanzar() = 0;
    // Back to the top of the sheet, holding no row.
    void VolverAlPrincipio();

    VentanaFilas filas_;
    bool terminado_ = false;
    bool pausa_ = false;

  private:
    bool ultimaDada_ = false;
};

}  // namespace manifiesto
