#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "import/fila_leida.h"
#include "import/hoja_por_filas.h"

namespace manifiesto {

// A sheet whose cells do not come in the order of their rows, read whole into a table and given
// row by row in order. Only the cells the walk reads are kept, compactly: sixteen bytes each
// and their texts, so the table grows with the sheet's bytes, never with their square. Of two
// cells at one place the one read last with a value counts, as when a row is streamed.
class FilasOrdenadas {
  public:
    // `tope`: the most bytes the table may take; a reader bounds it by the size of the sheet.
    explicit FilasOrdenadas(std::uint64_t tope) : tope_(tope) {}

    // Reads every row of `hoja`, pieces of rows out of order among them, into the table and
    // orders it. Throws what the reader throws, and Error when the table would pass its bound.
    void Leer(HojaPorFilas& hoja);
    // The next row in order; null at the end. It lasts until the next call.
    const FilaLeida* Siguiente();

  private:
    // `valor` holds the number's bits, the shared string's index, or where the text starts in
    // `textos_` (high half) and its bytes (low half).
    struct Entrada {
        std::uint32_t fila = 0;
        std::uint8_t lugar = 0;
        CeldaLeida::Tipo tipo = CeldaLeida::Tipo::Vacia;
        std::uint64_t valor = 0;
    };

    void Agregar(const FilaLeida& pieza);

    std::uint64_t tope_;
    std::vector<Entrada> entradas_;
    std::string textos_;
    std::size_t siguiente_ = 0;
    FilaLeida fila_;
};

}  // namespace manifiesto
