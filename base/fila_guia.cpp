#include "base/fila_guia.h"

#include <limits>

#include "base/error.h"

namespace manifiesto {

std::string_view FilaGuia::Texto(int numero) const {
    const std::uint32_t inicio = numero == 0 ? 0 : fines_[static_cast<std::size_t>(numero - 1)];
    return std::string_view(textos_).substr(inicio,
                                            fines_[static_cast<std::size_t>(numero)] - inicio);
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
    for (std::size_t i = n; i <= static_cast<std::size_t>(cantidad_); ++i)
        fines_[i] += diferencia;
}

std::string_view FilaGuia::SubItem(int indice) const {
    if (indice < 0 || indice >= cantidad_)
        throw ErrorIndiceLista(indice);
    return Texto(indice + 1);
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
    fines_[static_cast<std::size_t>(cantidad_)] = static_cast<std::uint32_t>(textos_.size());
}

}  // namespace manifiesto
