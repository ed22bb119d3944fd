/*
 * Gives out each row once Avanzar has completed it.
 */
#include "import/hoja_por_filas.h"

namespace manifiesto {

const FilaLeida* HojaPorFilas::Siguiente() {
    while (!terminado_) {
        Avanzar();
        // At the first pause no row has been completed yet, so number 0 means read on.
        if (pausa_ && filas_.Completa().numero != 0)
            return &filas_.Completa();
    }
    // The last row has no successor to complete it, so it is given from Curso, once.
    if (ultimaDada_ || filas_.Curso().numero == 0)
        return nullptr;
    ultimaDada_ = true;
    return &filas_.Curso();
}

void HojaPorFilas::VolverAlPrincipio() {
    filas_ = VentanaFilas();
    terminado_ = false;
    pausa_ = false;
    ultimaDada_ = false;
}

}  // namespace manifiesto
