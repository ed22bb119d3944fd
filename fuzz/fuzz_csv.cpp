// Any bytes opened as the "Excel" command opens a file, under regional settings with the decimal
// comma: what the first bytes show as text goes to the CSV reader, whose walk either reads rows
// or stops with a message, never anything else.

#include <cstdint>

#include "base/error.h"
#include "fuzz/archivo_entrada.h"
#include "import/abrir_libro.h"
#include "import/leer_manifiesto.h"
#include "import/sumidero_guias.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* datos, std::size_t tamano) {
    static manifiesto::fuzz::ArchivoEntrada archivo(".csv");
    static const manifiesto::ConfiguracionRegional regional = [] {
        manifiesto::ConfiguracionRegional r;
        r.separadorDecimal = ",";
        r.separadorMiles = ".";
        r.separadorLista = ";";
        return r;
    }();
    const std::string& ruta = archivo.Escribir(datos, tamano);
    manifiesto::FilasEnMemoria filas;
    try {
        auto fuente = manifiesto::AbrirLibro(ruta, regional);
        manifiesto::LeerManifiesto(*fuente, filas);
    } catch (const manifiesto::Error&) {
    }
    return 0;
}
