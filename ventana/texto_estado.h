#pragma once

#include <string>
#include <string_view>

#include "revision/revision_guias.h"

namespace manifiesto {

// The status line: "90.049 guías, 90.000 marcadas: 120.500 bultos, 1.234.567,25 kg; 3 con
// avisos", then the last export's result after " · ". Numbers are grouped by thousands and use
// the regional decimal separator. Empty for an empty list.
std::string TextoEstado(int guias, const TotalesRevision& totales,
                        std::string_view separadorDecimal, std::string_view resultado);

// A whole number grouped by thousands as the status line groups them: "90.049" where the decimal
// separator is ",", "90,049" where it is ".".
std::string EnteroAgrupado(long long valor, std::string_view separadorDecimal);

}  // namespace manifiesto
