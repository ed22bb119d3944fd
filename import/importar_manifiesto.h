#pragma once

#include <string>

#include "base/regional.h"
#include "config/lista_guias.h"

namespace manifiesto {

// The "Excel" command once a workbook has been chosen: clears the list, opens the workbook and
// walks its first worksheet into the list. Errors propagate with the rows appended so far kept.
void ImportarManifiesto(const std::string& ruta, ListaGuias& lista,
                        const ConfiguracionRegional& regional);

}  // namespace manifiesto
