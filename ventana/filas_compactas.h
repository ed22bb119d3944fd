#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "base/vista_fila.h"

namespace manifiesto {

// The list's rows packed: the texts of many rows one after the other in large blocks, each row
// preceded by the lengths of its nine texts in one to five bytes each, and per row only where
// it starts, its tick and its worksheet row. A million rows of a manifest take little more than
// their texts, without one allocation per row.
//
// A row edited is written again after the last and its old bytes are left unused: edits are the
// user's, one at a time, and the blocks go all together.
class FilasCompactas {
  public:
    std::size_t Cantidad() const { return filas_.size(); }
    // Without a check; valid until the row is replaced or the rows are emptied.
    VistaFila Fila(std::size_t fila) const;

    // Room for rows whose texts take `bytes` in all, so that appending them allocates nothing
    // and cannot fail half way.
    void Reservar(std::size_t filas, std::size_t bytes);
    void Agregar(const VistaFila& fila);
    void Reemplazar(std::size_t fila, const VistaFila& nueva);
    void Marcar(std::size_t fila, bool marcada) { filas_[fila].marcada = marcada; }
    void Vaciar();

    // The bytes a row takes in the blocks: its texts and their lengths.
    static std::size_t Bytes(const VistaFila& fila);

  private:
    struct Entrada {
        std::uint32_t bloque;
        std::uint32_t posicion;
        std::uint32_t filaHoja;
        std::uint8_t cantidad;
        bool marcada;
    };
    struct Bloque {
        std::unique_ptr<char[]> datos;
        std::size_t capacidad = 0;
        std::size_t usados = 0;
    };

    static constexpr std::size_t kBloque = std::size_t{1} << 20;

    // Room for `bytes` more in the block being filled, or else in the one after it, made for
    // that and still empty: rows that do not fit at the end of one block go on in the next.
    void Espacio(std::size_t bytes);
    Entrada Escribir(const VistaFila& fila);

    std::vector<Entrada> filas_;
    std::vector<Bloque> bloques_;
    std::size_t actual_ = 0;
};

}  // namespace manifiesto
