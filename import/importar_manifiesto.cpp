#include "import/importar_manifiesto.h"

#include <new>
#include <stdexcept>

#include "import/abrir_libro.h"
#include "import/leer_manifiesto.h"
#include "import/mensaje_libro.h"

namespace manifiesto {

void ImportarManifiesto(const std::string& ruta, SumideroGuias& lista,
                        const ConfiguracionRegional& regional, ProgresoLectura* progreso,
                        const ClaveSecreta* clave) {
    if (progreso != nullptr && progreso->Cancelado())
        throw LecturaCancelada();
    auto fuente = AbrirLibro(ruta, regional, progreso, clave);
    // The readers word their own failures; what the rows cost is found out here, as the sink
    // takes them.
    try {
        LeerManifiesto(*fuente, lista);
    } catch (const ErrorTextoFilas& e) {
        throw Error(MensajeLibro(ruta, e.what()));
    } catch (const std::bad_alloc&) {
        throw Error(MensajeLibro(ruta, "memoria insuficiente"));
    } catch (const std::length_error&) {
        throw Error(MensajeLibro(ruta, "memoria insuficiente"));
    }
}

}  // namespace manifiesto
