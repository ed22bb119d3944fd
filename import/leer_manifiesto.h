#pragma once

#include "import/fuente_filas.h"
#include "import/sumidero_guias.h"

namespace manifiesto {

// Walks the manifest sheet from row 5 down and appends one ticked waybill row per direct or
// house waybill, consolidations resolved into master waybills. An error from the source ends
// the walk and propagates; whatever was appended stays. When the source finds that rows it gave
// lacked cells stored further down, the sink is told to forget its rows (Reiniciar) and the walk
// starts over on the rows in order.
void LeerManifiesto(FuenteFilas& fuente, SumideroGuias& lista);

}  // namespace manifiesto
