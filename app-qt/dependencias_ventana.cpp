/*
 * Fills the main window's table of dependencies with the real ones. The entries are lambdas that
 * do their work when called, so building the table reads neither the registry nor the settings;
 * the modal boxes alone are fetched at once.
 */
#include "app-qt/dependencias_ventana.h"

#include "base/sistema.h"
#include "import/importar_manifiesto.h"

namespace manifiesto {

DependenciasVentana DependenciasDelSistema() {
    DependenciasVentana dependencias;
    dependencias.registro = [] { return RegistroDelSistema(); };
    dependencias.paginaCodigos = [] { return PaginaCodigosDelSistema(); };
    dependencias.directorioWindows = [] { return DirectorioWindowsDelSistema(); };
    dependencias.nombreBaseEjecutable = [] { return NombreBaseEjecutable(); };
    dependencias.regional = [] { return LeerConfiguracionRegional(); };
    // Asked again at each call, so a window left open past midnight gets the new day.
    dependencias.hoy = [] { return QDate::currentDate(); };
    dependencias.importar = [](const std::string& ruta, ListaGuias& lista,
                               const ConfiguracionRegional& regional) {
        ImportarManifiesto(ruta, lista, regional);
    };
    dependencias.exportar = [](VentanaExportacion& ventana, const EntornoExportacion& entorno) {
        return EjecutarExportacion(ventana, entorno);
    };
    dependencias.modales = ModalesReales();
    return dependencias;
}

}  // namespace manifiesto
