/*
 * Builds the set of callables through which the window reaches the machine, each one forwarding to
 * a free function or to one shared system object. Nothing is read while the set is built:
 * registry, settings and clock are consulted when a callable runs, so every call gets a fresh
 * answer.
 */
#include "arranque/servicios_sistema.h"

#include "base/sistema.h"
#include "import/importar_manifiesto.h"
#include "platform/entorno_sistema.h"

namespace manifiesto {
ServiciosVentana ServiciosDelSistema() {
    ServiciosVentana servicios;
    servicios.sistema = std::make_shared<EntornoSistema>();
    servicios.registro = [] { return RegistroDelSistema(); };
    servicios.paginaCodigos = [] { return PaginaCodigosDelSistema(); };
    servicios.directorioWindows = [] { return DirectorioWindowsDelSistema(); };
    servicios.nombreBaseEjecutable = [] { return NombreBaseEjecutable(); };
    servicios.regional = [] { return LeerConfiguracionRegional(); };
    // The capture copies the pointer at this moment, so `sistema` has to be assigned before this
    // lambda and the one for the hour; each copy keeps the object alive however long the callable
    // lasts.
    servicios.hoy = [sistema = servicios.sistema] {
        const MomentoLocal ahora = sistema->Ahora();
        return FechaVuelo{ahora.anio, ahora.mes, ahora.dia};
    };
    servicios.importar = [](const std::string& ruta, SumideroGuias& filas,
                            const ConfiguracionRegional& regional, ProgresoLectura* progreso,
                            const ClaveSecreta* clave) {
        ImportarManifiesto(ruta, filas, regional, progreso, clave);
    };
    servicios.hora = [sistema = servicios.sistema] {
        const MomentoLocal ahora = sistema->Ahora();
        return std::pair(ahora.hora, ahora.minuto);
    };
    servicios.exportar = [](const DatosVuelo& vuelo, VistaFilas filas, AvisosExportacion& avisos,
                            const EntornoExportacion& entorno) {
        return EjecutarExportacion(vuelo, filas, avisos, entorno);
    };
    return servicios;
}

}  // namespace manifiesto
