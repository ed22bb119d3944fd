#pragma once

#include <cstdint>

#include "import/fila_leida.h"

namespace manifiesto {

// What both sheet readers give: the rows of a sheet one after another, as their format's Avanzar
// reads them into a VentanaFilas.
class HojaPorFilas {
  public:
    virtual ~HojaPorFilas() = default;

    // The next row that holds cells the walk reads; null at the end. Throws Error with the
    // reason for what cannot be read, FilasDesordenadas for a cell of a row passed already.
    const FilaLeida* Siguiente();
    // From now on rows may go back up: each piece of a row that comes after other rows is given
    // as a row of its own, for a table that puts them in order (FilasOrdenadas).
    void AdmitirDesorden() { filas_.Desordenada(); }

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
