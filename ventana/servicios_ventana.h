#pragma once

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <utility>

#include "base/clave_secreta.h"
#include "base/entorno.h"
#include "base/fila_guia.h"
#include "base/pagina_codigos.h"
#include "base/regional.h"
#include "base/registry.h"
#include "base/vista_filas.h"
#include "export/corrida_exportacion.h"
#include "export/fecha_vuelo.h"
#include "import/progreso_lectura.h"
#include "import/sumidero_guias.h"

namespace manifiesto {

// What the window's logic needs of the machine and of the rest of the program. The program
// wires the real ones at start-up; the tests give an in-memory registry, fixed settings, a
// fixed day and recorders. Each call is made afresh when it is needed.
struct ServiciosVentana {
    // The machine the saves go to; never null once wired.
    std::shared_ptr<Entorno> sistema;
    std::function<std::unique_ptr<Registry>()> registro;
    std::function<std::unique_ptr<PaginaCodigosAnsi>()> paginaCodigos;
    std::function<std::string()> directorioWindows;
    std::function<std::string()> nombreBaseEjecutable;
    std::function<ConfiguracionRegional()> regional;
    // Today's local date.
    std::function<FechaVuelo()> hoy;
    // "Excel" once a workbook is chosen: its first sheet's rows into the sink. Runs on a worker
    // thread of the window's; `progreso` tells how far it went and asks it to stop. A workbook
    // saved with a password opens with `clave` (null at first), or throws ClaveNecesaria.
    std::function<void(const std::string& ruta, SumideroGuias& filas,
                       const ConfiguracionRegional& regional, ProgresoLectura* progreso,
                       const ClaveSecreta* clave)>
        importar;
    // The local time of day, for the result of the last export: hours and minutes.
    std::function<std::pair<int, int>()> hora;
    // "Procesar" after reading the window.
    std::function<bool(const DatosVuelo& vuelo, VistaFilas filas, AvisosExportacion& avisos,
                       const EntornoExportacion& entorno)>
        exportar;
};

}  // namespace manifiesto
