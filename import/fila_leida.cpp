/*
 * Keeps the two row buffers a reader alternates between, so that a row just completed stays
 * readable while the next one fills.
 */
#include "import/fila_leida.h"

#include <string>

namespace manifiesto {

void FilaLeida::Vaciar(std::uint32_t nuevoNumero) {
    numero = nuevoNumero;
    for (CeldaLeida& c : celdas) {
        c.tipo = CeldaLeida::Tipo::Vacia;
        VaciarTexto(c.texto);
    }
}

FilasDesordenadas::FilasDesordenadas(std::uint32_t fila, std::uint32_t anterior)
    : Error("las filas de la hoja no están en orden (la fila " + std::to_string(fila) +
            " viene después de la " + std::to_string(anterior) +
            "); ábrala en Excel y guárdela de nuevo") {}

bool VentanaFilas::Cambiar(std::uint32_t fila) {
    const std::uint32_t actual = filas_[curso_].numero;
    // Checked before anything changes, so a throw leaves both rows as they were.
    if (fila < actual && !desordenada_)
        throw FilasDesordenadas(fila, actual);
    // Flips 0 and 1: the row left becomes Completa, and the older one is emptied for reuse.
    curso_ ^= 1;
    filas_[curso_].Vaciar(fila);
    return true;
}

std::size_t FilaLeida::BytesDeTexto() const {
    std::size_t bytes = 0;
    for (const CeldaLeida& c : celdas)
        bytes += c.texto.size();
    return bytes;
}

}  // namespace manifiesto
