#include "import/xls/lector_xls.h"

#include "config/error.h"

namespace manifiesto {

std::unique_ptr<FuenteCeldas> AbrirLibroXls(const std::string& ruta,
                                            const ConfiguracionRegional&) {
    throw Error("No se pudo leer el libro «" + ruta + "»: formato .xls todavia no disponible");  // provisional
}

}  // namespace manifiesto
