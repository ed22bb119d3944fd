// The .xls reader over any bytes: the walk of the first worksheet either reads rows or stops
// with the reader's error, never anything else.

#include <cstdint>

#include "base/error.h"
#include "config/lista_guias.h"
#include "fuzz/archivo_entrada.h"
#include "import/leer_manifiesto.h"
#include "import/xls/lector_xls.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* datos, std::size_t tamano) {
    static manifiesto::fuzz::ArchivoEntrada archivo(".xls");
    const std::string& ruta = archivo.Escribir(datos, tamano);
    manifiesto::ListaGuiasEnMemoria lista;
    try {
        auto fuente = manifiesto::AbrirLibroXls(ruta, manifiesto::ConfiguracionRegional{});
        manifiesto::LeerManifiesto(*fuente, lista);
    } catch (const manifiesto::Error&) {
    }
    return 0;
}
