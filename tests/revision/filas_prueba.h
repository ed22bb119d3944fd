#pragma once

#include <string>
#include <utility>
#include <vector>

#include "revision/fila_revision.h"

namespace manifiesto::prueba {

// A waybill row owned by a test, viewed as the checks read it.
struct FilaPrueba {
    std::string titulo;
    std::vector<std::string> subItems;
    bool marcada = true;

    FilaRevision Vista() const { return {titulo, subItems, marcada}; }
};

// A row that passes every check: a direct row, whose Master is its own number.
inline FilaPrueba FilaSana(std::string numero = "04512345675") {
    std::string master = numero;
    return {std::move(numero),
            {"CL", "SCL", std::move(master), "IMPORTADORA DEL SUR SA", "12", "345.5", "REPUESTOS",
             "EXPORTADORA ANDINA LTDA"}};
}

// The same with one sub-item replaced.
inline FilaPrueba FilaCon(int subItem, std::string texto, std::string numero = "04512345675") {
    FilaPrueba fila = FilaSana(std::move(numero));
    fila.subItems[static_cast<std::size_t>(subItem)] = std::move(texto);
    return fila;
}

inline std::vector<FilaRevision> Vistas(const std::vector<FilaPrueba>& filas) {
    std::vector<FilaRevision> vistas;
    for (const auto& fila : filas)
        vistas.push_back(fila.Vista());
    return vistas;
}

}  // namespace manifiesto::prueba
