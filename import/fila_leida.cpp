#include "import/fila_leida.h"

#include <string>

#include "base/error.h"

namespace manifiesto {

void FilaLeida::Vaciar(std::uint32_t nuevoNumero) {
    numero = nuevoNumero;
    for (CeldaLeida& c : celdas) {
        c.tipo = CeldaLeida::Tipo::Vacia;
        VaciarTexto(c.texto);
    }
}

bool VentanaFilas::Cambiar(std::uint32_t fila) {
    const std::uint32_t actual = filas_[curso_].numero;
    // Streaming needs the rows in order; spreadsheet programs always write them so.
    if (fila < actual) {
        throw Error("las filas de la hoja no están en orden (la fila " + std::to_string(fila) +
                    " viene después de la " + std::to_string(actual) +
                    "); ábrala en Excel y guárdela de nuevo");
    }
    curso_ ^= 1;
    filas_[curso_].Vaciar(fila);
    return true;
}

const FilaLeida* VentanaFilas::Dar(std::uint32_t fila, bool terminada) {
    const FilaLeida& completa = filas_[curso_ ^ 1];
    if (fila < completa.numero)
        return nullptr;
    if (completa.numero == fila)
        return &completa;
    if (terminada && filas_[curso_].numero == fila)
        return &filas_[curso_];
    vacia_.numero = fila;
    return &vacia_;
}

void VentanaFilas::Vaciar() {
    filas_[0].Vaciar(0);
    filas_[1].Vaciar(0);
    curso_ = 1;
}

std::size_t FilaLeida::BytesDeTexto() const {
    std::size_t bytes = 0;
    for (const CeldaLeida& c : celdas)
        bytes += c.texto.size();
    return bytes;
}

}  // namespace manifiesto
