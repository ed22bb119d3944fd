#include "config/error.h"
#include "import/valor_celda.h"

namespace manifiesto {

std::string TextoDeValor(const ValorCelda& valor, const ConfiguracionRegional&) {
    return valor.texto;  // provisional
}

}  // namespace manifiesto
