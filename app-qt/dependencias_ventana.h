#pragma once

#include <functional>
#include <memory>
#include <string>

#include <QDate>

#include "app-qt/modales.h"
#include "base/pagina_codigos.h"
#include "base/regional.h"
#include "base/registry.h"
#include "config/lista_guias.h"
#include "export/corrida_exportacion.h"

namespace manifiesto {

// What the main window needs of the machine and of the rest of the program. The program
// wires the real ones; the tests give an in-memory registry, fixed settings and recorders.
struct DependenciasVentana {
    std::function<std::unique_ptr<Registry>()> registro;
    std::function<std::unique_ptr<PaginaCodigosAnsi>()> paginaCodigos;
    std::function<std::string()> directorioWindows;
    std::function<std::string()> nombreBaseEjecutable;
    std::function<ConfiguracionRegional()> regional;
    std::function<QDate()> hoy;
    std::function<void(const std::string& ruta, ListaGuias& lista,
                       const ConfiguracionRegional& regional)>
        importar;
    std::function<bool(VentanaExportacion& ventana, const EntornoExportacion& entorno)> exportar;
    Modales modales;
};

DependenciasVentana DependenciasDelSistema();

}  // namespace manifiesto
