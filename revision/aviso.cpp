/*
 * Gives each kind of warning its stable name and tells which kinds depend on the row being ticked.
 * Both functions depend only on their argument.
 */
#include "revision/aviso.h"

namespace manifiesto {

std::string_view NombreTipoAviso(TipoAviso tipo) {
    // There is no default case, so a compiler that checks enumerators can report a kind added
    // without a name. The results are views of literals and stay valid for the whole run.
    switch (tipo) {
        case TipoAviso::DigitoControlGuia:
            return "digito-control-guia";
        case TipoAviso::DigitoControlMaster:
            return "digito-control-master";
        case TipoAviso::GuiaRepetida:
            return "guia-repetida";
        case TipoAviso::GuiaVacia:
            return "guia-vacia";
        case TipoAviso::FilaIncompleta:
            return "fila-incompleta";
        case TipoAviso::ConsignatarioVacio:
            return "consignatario-vacio";
        case TipoAviso::DescripcionVacia:
            return "descripcion-vacia";
        case TipoAviso::EmbarcadorVacio:
            return "embarcador-vacio";
        case TipoAviso::BultosIlegible:
            return "bultos-ilegible";
        case TipoAviso::BultosNoEntero:
            return "bultos-no-entero";
        case TipoAviso::BultosNoPositivo:
            return "bultos-no-positivo";
        case TipoAviso::BultosFueraDeCampo:
            return "bultos-fuera-de-campo";
        case TipoAviso::KilosIlegible:
            return "kilos-ilegible";
        case TipoAviso::KilosNoPositivo:
            return "kilos-no-positivo";
        case TipoAviso::KilosFueraDeCampo:
            return "kilos-fuera-de-campo";
    }
    // Reached only by a value that is none of the enumerators.
    return "desconocido";
}

bool AvisoSoloSiMarcada(TipoAviso tipo) {
    // Written as an exclusion: a new kind counts as ticked-only unless it is named here.
    return tipo != TipoAviso::DigitoControlGuia && tipo != TipoAviso::DigitoControlMaster;
}

}  // namespace manifiesto
