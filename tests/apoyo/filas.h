#pragma once

#include <string>
#include <vector>

#include "base/fila_guia.h"

namespace manifiesto::prueba {

// A row's sub-items as a vector, to compare whole rows in one expectation.
inline std::vector<std::string> SubItems(const FilaGuia& fila) {
    std::vector<std::string> textos;
    for (int i = 0; i < fila.CantidadSubItems(); ++i)
        textos.emplace_back(fila.SubItem(i));
    return textos;
}

// A row as the reader builds it: the caption, these sub-items, the tick.
inline FilaGuia Fila(std::string_view titulo, const std::vector<std::string>& subItems,
                     bool marcada = true) {
    FilaGuia fila(titulo);
    for (const std::string& texto : subItems)
        fila.AgregarSubItem(texto);
    fila.Marcar(marcada);
    return fila;
}

}  // namespace manifiesto::prueba
