// The OpenDocument reader over any bytes, a package or a flat document: the walk of the first
// sheet either reads rows or stops with the reader's error, never anything else.

#include <cstdint>

#include "base/error.h"
#include "fuzz/archivo_entrada.h"
#include "import/leer_manifiesto.h"
#include "import/ods/lector_ods.h"
#include "import/sumidero_guias.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* datos, std::size_t tamano) {
    static manifiesto::fuzz::ArchivoEntrada archivo(".ods");
    const std::string& ruta = archivo.Escribir(datos, tamano);
    manifiesto::FilasEnMemoria filas;
    try {
        auto fuente = manifiesto::AbrirLibroOds(ruta, manifiesto::ConfiguracionRegional{});
        manifiesto::LeerManifiesto(*fuente, filas);
    } catch (const manifiesto::Error&) {
    }
    return 0;
}
