#include "import/importar_manifiesto.h"

#include "import/abrir_libro.h"
#include "import/leer_manifiesto.h"

namespace manifiesto {

void ImportarManifiesto(const std::string& ruta, ListaGuias& lista,
                        const ConfiguracionRegional& regional) {
    lista.Limpiar();
    auto fuente = AbrirLibro(ruta, regional);
    LeerManifiesto(*fuente, lista);
}

}  // namespace manifiesto
