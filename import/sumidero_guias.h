#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "base/fila_guia.h"

namespace manifiesto {

// Where the walk puts the waybill rows it builds, in the order the list shows them: a row is
// added with its caption, gets its eight sub-items one by one, and is ticked once all eight are
// in. A read that fails half-way through a row leaves that row short and unticked.
class SumideroGuias {
  public:
    virtual ~SumideroGuias() = default;
    // A new last row: this caption, no sub-items, no tick. `filaHoja` is the worksheet row it
    // comes from, counted from 1.
    virtual void NuevaFila(std::string_view titulo, std::uint32_t filaHoja) = 0;
    // Appends the next sub-item to the last row.
    virtual void AgregarSubItem(std::string_view texto) = 0;
    // Ticks the last row.
    virtual void MarcarUltima() = 0;
};

// The plainest sink: the rows in a vector, for the window's read, the command line and tests.
class FilasEnMemoria : public SumideroGuias {
  public:
    void NuevaFila(std::string_view titulo, std::uint32_t filaHoja) override {
        filas.emplace_back(titulo).PonerFilaHoja(filaHoja);
    }
    void AgregarSubItem(std::string_view texto) override { filas.back().AgregarSubItem(texto); }
    void MarcarUltima() override { filas.back().Marcar(true); }

    std::vector<FilaGuia> filas;
};

}  // namespace manifiesto
