#pragma once

#include <string>

#include "base/regional.h"
#include "import/sumidero_guias.h"

namespace manifiesto {

// The "Excel" command once a workbook has been chosen and the list cleared: opens the workbook
// and walks its first worksheet into the sink. Errors propagate with the rows appended so far
// kept.
void ImportarManifiesto(const std::string& ruta, SumideroGuias& lista,
                        const ConfiguracionRegional& regional);

}  // namespace manifiesto
