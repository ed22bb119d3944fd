// Any bytes read as an Excel 2003 XML workbook, walked as the "Excel" command walks a sheet: the
// SpreadsheetML reader either gives rows, whose cells read or fail with a message, or stops
// with a message, never anything else.

#include <cstdint>

#include "base/error.h"
#include "fuzz/archivo_entrada.h"
#include "import/leer_manifiesto.h"
#include "import/sumidero_guias.h"
#include "import/xml2003/lector_xml2003.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* datos, std::size_t tamano) {
    static manifiesto::fuzz::ArchivoEntrada archivo(".xml");
    const std::string& ruta = archivo.Escribir(datos, tamano);
    manifiesto::FilasEnMemoria filas;
    try {
        auto fuente = manifiesto::AbrirLibroXml2003(ruta, manifiesto::ConfiguracionRegional{});
        manifiesto::LeerManifiesto(*fuente, filas);
    } catch (const manifiesto::Error&) {
    }
    return 0;
}
