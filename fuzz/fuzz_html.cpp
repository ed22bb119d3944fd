// Any bytes read as a web page, walked as the "Excel" command walks a sheet, under regional
// settings with the decimal comma: the page's first table either gives rows or stops with a
// message, never anything else.

#include <cstdint>

#include "base/error.h"
#include "fuzz/archivo_entrada.h"
#include "import/html/lector_html.h"
#include "import/leer_manifiesto.h"
#include "import/sumidero_guias.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* datos, std::size_t tamano) {
    static manifiesto::fuzz::ArchivoEntrada archivo(".html");
    const std::string& ruta = archivo.Escribir(datos, tamano);
    static const manifiesto::ConfiguracionRegional regional = [] {
        manifiesto::ConfiguracionRegional r;
        r.separadorDecimal = ",";
        r.separadorMiles = ".";
        r.separadorLista = ";";
        return r;
    }();
    manifiesto::FilasEnMemoria filas;
    try {
        auto fuente = manifiesto::AbrirLibroHtml(ruta, regional);
        manifiesto::LeerManifiesto(*fuente, filas);
    } catch (const manifiesto::Error&) {
    }
    return 0;
}
