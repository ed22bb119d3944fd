#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "revision/aviso.h"
#include "revision/fila_revision.h"

namespace manifiesto {

// What one row contributes, worked out from the row alone. The number it shares with other
// rows (GuiaRepetida) and the tick's effect are left to the list (revision_guias.h).
struct RevisionFila {
    std::string clave;  // the normalised caption, to find repeated numbers
    // Every warning of the row on its own, ticked or not, in the order of TipoAviso. A short
    // row gets FilaIncompleta instead of the checks of its data.
    std::vector<Aviso> avisos;
    // Bultos and Kilos as the goods line writes them, in thousandths; a missing sub-item counts
    // as an empty text (0). Not summable when unreadable or beyond the field.
    bool bultosSumable = false;
    bool kilosSumable = false;
    std::int64_t bultos = 0;
    std::int64_t kilos = 0;
};

RevisionFila RevisarFila(const FilaRevision& fila, std::string_view separadorDecimal);

}  // namespace manifiesto
