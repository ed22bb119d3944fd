/*
 * Puts the cells of a sheet with out-of-order rows back in row order. Leer drains the reader into
 * one flat table through Agregar, which packs each filled cell into an Entrada and its text into
 * textos_, then sorts the table by row. Siguiente afterwards walks the sorted table and rebuilds
 * one row per call in fila_, so Leer has to finish before the first call.
 */
#include "import/filas_ordenadas.h"

#include <algorithm>
#include <bit>

#include "base/error.h"

namespace manifiesto {

namespace {
// Where a text starts in the table must fit in 32 bits.
constexpr std::uint64_t kTopeTextos = std::uint64_t{1} << 32;
}  // namespace

void FilasOrdenadas::Leer(HojaPorFilas& hoja) {
    // Has to come before the first row is pulled: otherwise a cell of a row already passed raises
    // FilasDesordenadas instead of arriving as a piece.
    hoja.AdmitirDesorden();
    while (const FilaLeida* pieza = hoja.Siguiente())
        Agregar(*pieza);
    // Stable: the cells of one row stay in the order they were read, for the last one to count.
    std::stable_sort(entradas_.begin(), entradas_.end(),
                     [](const Entrada& a, const Entrada& b) { return a.fila < b.fila; });
}

void FilasOrdenadas::Agregar(const FilaLeida& pieza) {
    for (std::size_t lugar = 0; lugar < FilaLeida::kCeldas; ++lugar) {
        const CeldaLeida& celda = pieza.celdas[lugar];
        // Empty cells get no entry, so a later empty cell cannot wipe out an earlier value at the
        // same place.
        if (celda.tipo == CeldaLeida::Tipo::Vacia)
            continue;
        Entrada entrada{pieza.numero, static_cast<std::uint8_t>(lugar), celda.tipo, 0};
        switch (celda.tipo) {
            case CeldaLeida::Tipo::Texto:
            case CeldaLeida::Tipo::Invalida:
                // With 5 bytes already in textos_, a text of 3 bytes is stored as
                // 0x0000000500000003: start 5, length 3.
                entrada.valor = static_cast<std::uint64_t>(textos_.size()) << 32 |
                                static_cast<std::uint64_t>(celda.texto.size());
                break;
            case CeldaLeida::Tipo::Compartida:
                entrada.valor = celda.indice;
                break;
            default:
                entrada.valor = std::bit_cast<std::uint64_t>(celda.numero);
                break;
        }
        // For the other types this is 0, so the append below adds nothing, whatever celda.texto
        // holds.
        const std::uint64_t texto =
            entrada.tipo == CeldaLeida::Tipo::Texto || entrada.tipo == CeldaLeida::Tipo::Invalida
                ? celda.texto.size()
                : 0;
        const std::uint64_t bytes =
            (entradas_.size() + 1) * sizeof(Entrada) + textos_.size() + texto;
        // Checked before anything is added. The second bound keeps both start and length within
        // their 32-bit halves of `valor`.
        if (bytes > tope_ || textos_.size() + texto >= kTopeTextos)
            throw Error(
                "la hoja tiene celdas fuera del orden de sus filas y es demasiado grande "
                "para ordenarla");
        textos_.append(celda.texto, 0, static_cast<std::size_t>(texto));
        entradas_.push_back(entrada);
    }
}

const FilaLeida* FilasOrdenadas::Siguiente() {
    if (siguiente_ == entradas_.size())
        return nullptr;
    const std::uint32_t numero = entradas_[siguiente_].fila;
    fila_.Vaciar(numero);
    // Equal rows lie together after the sort. Where two entries share a place, the later one
    // overwrites the earlier.
    for (; siguiente_ < entradas_.size() && entradas_[siguiente_].fila == numero; ++siguiente_) {
        const Entrada& entrada = entradas_[siguiente_];
        CeldaLeida& celda = fila_.celdas[entrada.lugar];
        celda.tipo = entrada.tipo;
        switch (entrada.tipo) {
            case CeldaLeida::Tipo::Texto:
            case CeldaLeida::Tipo::Invalida:
                celda.texto.assign(textos_, static_cast<std::size_t>(entrada.valor >> 32),
                                   static_cast<std::size_t>(entrada.valor & 0xFFFFFFFFu));
                break;
            case CeldaLeida::Tipo::Compartida:
                celda.indice = static_cast<std::uint32_t>(entrada.valor);
                break;
            default:
                celda.numero = std::bit_cast<double>(entrada.valor);
                break;
        }
    }
    return &fila_;
}

}  // namespace manifiesto
