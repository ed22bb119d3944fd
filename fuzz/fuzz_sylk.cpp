// The SYLK reader over any bytes: the walk of its sheet either reads rows or stops with the
// reader's error, never anything else.

#include <cstdint>

#include "base/error.h"
#include "fuzz/archivo_entrada.h"
#include "import/lector_sylk.h"
#include "import/leer_manifiesto.h"
#include "import/sumidero_guias.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* datos, std::size_t tamano) {
    static manifiesto::fuzz::ArchivoEntrada archivo(".slk");
    const std::string& ruta = archivo.Escribir(datos, tamano);
    manifiesto::FilasEnMemoria filas;
    try {
        auto fuente = manifiesto::AbrirLibroSylk(ruta, manifiesto::ConfiguracionRegional{});
        manifiesto::LeerManifiesto(*fuente, filas);
    } catch (const manifiesto::Error&) {
    }
    return 0;
}
