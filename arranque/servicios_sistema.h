#pragma once

#include "ventana/servicios_ventana.h"

namespace manifiesto {

// The window's services over this machine: the user's registry, the ANSI code page, the
// Windows directory, the executable's name, the regional settings, the local date, both
// workbook readers and the export run.
ServiciosVentana ServiciosDelSistema();

}  // namespace manifiesto
