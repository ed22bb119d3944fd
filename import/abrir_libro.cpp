#include "import/abrir_libro.h"

#include "config/error.h"

namespace manifiesto {

std::unique_ptr<FuenteCeldas> AbrirLibro(const std::string& ruta, const ConfiguracionRegional&) {
    throw Error("No se pudo leer el libro «" + ruta + "»: lector no disponible");  // provisional
}

}  // namespace manifiesto
