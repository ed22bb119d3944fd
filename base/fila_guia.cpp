/*
 * Edits a row whose texts lie end to end in one buffer, with an array saying where each ends.
 * Every change touches both, so the ends keep matching the buffer; limits are checked first, and a
 * refused edit leaves the row as it was.
 */
#include "base/fila_guia.h"

#include <algorithm>
#include <limits>

#include "base/error.h"

namespace manifiesto {

void FilaGuia::FaltaSubItem(int indice) {
    throw ErrorIndiceLista(indice);
}

void FilaGuia::Reemplazar(int numero, std::string_view texto) {
    const std::size_t n = static_cast<std::size_t>(numero);
    const std::uint32_t inicio = numero == 0 ? 0 : fines_[n - 1];
    const std::uint32_t largo = fines_[n] - inicio;
    if (textos_.size() - largo + texto.size() > std::numeric_limits<std::uint32_t>::max())
        throw Error("El texto de la guía es demasiado largo.");
    textos_.replace(inicio, largo, texto);
    const auto nuevoFin = static_cast<std::uint32_t>(inicio + texto.size());
    const auto diferencia = nuevoFin - fines_[n];  // wraps for shorter texts, as intended
    // With "AB" and "CDE" the ends are 2, 5, 5...; making the caption "X" adds 1 - 2 modulo 2^32
    // and leaves 1, 4, 4...
    for (std::size_t i = n; i < fines_.size(); ++i)
        fines_[i] += diferencia;
}

void FilaGuia::ReemplazarSubItem(int indice, std::string_view texto) {
    if (indice < 0 || indice >= cantidad_)
        throw ErrorIndiceLista(indice);
    Reemplazar(indice + 1, texto);
}

void FilaGuia::AgregarSubItem(std::string_view texto) {
    if (cantidad_ >= kSubItems)
        throw ErrorIndiceLista(cantidad_);
    if (textos_.size() + texto.size() > std::numeric_limits<std::uint32_t>::max())
        throw Error("El texto de la guía es demasiado largo.");
    textos_.append(texto);
    ++cantidad_;
    // Also moves the ends of sub-items still lacking, so they read as empty.
    std::fill(fines_.begin() + cantidad_, fines_.end(), static_cast<std::uint32_t>(textos_.size()));
}

}  // namespace manifiesto
