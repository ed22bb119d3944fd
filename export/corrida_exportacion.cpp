#include "export/corrida_exportacion.h"

namespace manifiesto {

bool EjecutarExportacion(VentanaExportacion&, const EntornoExportacion&) { return false; }  // provisional

}  // namespace manifiesto
