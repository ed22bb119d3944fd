#include "import/importar_manifiesto.h"

#include "import/abrir_libro.h"
#include "import/leer_manifiesto.h"

namespace manifiesto {

void ImportarManifiesto(const std::string& ruta, SumideroGuias& lista,
                        const ConfiguracionRegional& regional, ProgresoLectura* progreso) {
    if (progreso != nullptr && progreso->Cancelado())
        throw LecturaCancelada();
    auto fuente = AbrirLibro(ruta, regional, progreso);
    LeerManifiesto(*fuente, lista);
}

}  // namespace manifiesto
