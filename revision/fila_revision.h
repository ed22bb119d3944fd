#pragma once

#include <algorithm>
#include <array>
#include <span>
#include <string>
#include <string_view>

#include "base/fila_guia.h"
#include "base/vista_fila.h"

namespace manifiesto {

// Sub-items of a waybill row, as every part of the program numbers them.
inline constexpr int kSubItemsGuia = 8;
inline constexpr int kSubItemPais = 0;
inline constexpr int kSubItemCiudad = 1;
inline constexpr int kSubItemMaster = 2;
inline constexpr int kSubItemConsignatario = 3;
inline constexpr int kSubItemBultos = 4;
inline constexpr int kSubItemKilos = 5;
inline constexpr int kSubItemDescripcion = 6;
inline constexpr int kSubItemEmbarcador = 7;

// One waybill row as the checks read it: views of the caller's texts (UTF-8), valid only for
// the call they are passed to; nothing is kept. A row may have fewer than eight sub-items (a
// read interrupted in the middle of it); sub-items after the eighth are ignored.
struct FilaRevision {
    FilaRevision(std::string_view tituloFila, std::span<const std::string> textos, bool marcadaFila)
        : titulo(tituloFila), marcada(marcadaFila) {
        cantidadSubItems = static_cast<int>(std::min<std::size_t>(textos.size(), kSubItemsGuia));
        std::copy_n(textos.begin(), cantidadSubItems, subItems.begin());
    }
    FilaRevision(std::string_view tituloFila, std::span<const std::string_view> textos,
                 bool marcadaFila)
        : titulo(tituloFila), marcada(marcadaFila) {
        cantidadSubItems = static_cast<int>(std::min<std::size_t>(textos.size(), kSubItemsGuia));
        std::copy_n(textos.begin(), cantidadSubItems, subItems.begin());
    }

    // A row of the waybill list, as it stands.
    explicit FilaRevision(const VistaFila& fila)
        : titulo(fila.Titulo()),
          cantidadSubItems(fila.CantidadSubItems()),
          marcada(fila.Marcada()) {
        for (int i = 0; i < cantidadSubItems; ++i)
            subItems[static_cast<std::size_t>(i)] = fila.SubItem(i);
    }

    // The sub-item's text, or empty when the row does not have it.
    std::string_view SubItem(int indice) const {
        return indice >= 0 && indice < cantidadSubItems ? subItems[static_cast<std::size_t>(indice)]
                                                        : std::string_view();
    }
    bool Completa() const { return cantidadSubItems == kSubItemsGuia; }

    std::string_view titulo;
    std::array<std::string_view, kSubItemsGuia> subItems{};
    int cantidadSubItems = 0;
    bool marcada = false;
};

}  // namespace manifiesto
