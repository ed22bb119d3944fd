#include "arranque/servicios_sistema.h"

#include "base/sistema.h"
#include "import/importar_manifiesto.h"

namespace manifiesto {
ServiciosVentana ServiciosDelSistema() {
    ServiciosVentana servicios;
    servicios.registro = [] { return RegistroDelSistema(); };
    servicios.paginaCodigos = [] { return PaginaCodigosDelSistema(); };
    servicios.directorioWindows = [] { return DirectorioWindowsDelSistema(); };
    servicios.nombreBaseEjecutable = [] { return NombreBaseEjecutable(); };
    servicios.regional = [] { return LeerConfiguracionRegional(); };
    servicios.hoy = HoyDelSistema;
    servicios.importar = [](const std::string& ruta, SumideroGuias& filas,
                            const ConfiguracionRegional& regional, ProgresoLectura* progreso,
                            const ClaveSecreta* clave) {
        ImportarManifiesto(ruta, filas, regional, progreso, clave);
    };
    servicios.hora = HoraDelSistema;
    servicios.exportar = [](const DatosVuelo& vuelo, VistaFilas filas, AvisosExportacion& avisos,
                            const EntornoExportacion& entorno) {
        return EjecutarExportacion(vuelo, filas, avisos, entorno);
    };
    return servicios;
}

}  // namespace manifiesto
