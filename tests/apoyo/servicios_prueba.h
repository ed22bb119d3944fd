#pragma once

#include <memory>
#include <span>
#include <string>
#include <utility>

#include "apoyo/registro_memoria.h"
#include "base/pagina_codigos.h"
#include "platform/entorno_sistema.h"
#include "ventana/servicios_ventana.h"

namespace manifiesto::prueba {

// The window's services as the tests and benchmarks give them: the real machine for the saves,
// `registro` lent for each call,
// Windows-1252, the program's name, default regional settings, 5 March 2026 at 14:05, a
// Windows directory with no INI file in it, a read that finds nothing and an export that writes
// nothing. Each caller changes what it looks at. Header only: whoever includes it links the
// window's logic already.
inline ServiciosVentana ServiciosDePrueba(RegistroEnMemoria& registro,
                                          std::string directorioWindows) {
    ServiciosVentana s;
    s.sistema = std::make_shared<EntornoSistema>();
    s.registro = [&registro] { return std::make_unique<RegistroPrestado>(registro); };
    s.paginaCodigos = [] { return PaginaWindows1252(); };
    s.directorioWindows = [directorio = std::move(directorioWindows)] { return directorio; };
    s.nombreBaseEjecutable = [] { return std::string("manifiesto"); };
    s.regional = [] { return ConfiguracionRegional{}; };
    s.hoy = [] { return FechaVuelo{2026, 3, 5}; };
    s.importar = [](const std::string&, SumideroGuias&, const ConfiguracionRegional&,
                    ProgresoLectura*, const ClaveSecreta*) {};
    s.hora = [] { return std::pair(14, 5); };
    s.exportar = [](const DatosVuelo&, VistaFilas, AvisosExportacion&, const EntornoExportacion&) {
        return false;
    };
    return s;
}

}  // namespace manifiesto::prueba
