#include "platform/pagina_codigos.h"

namespace manifiesto {

std::unique_ptr<PaginaCodigosAnsi> PaginaCodigosDelSistema() { return PaginaWindows1252(); }

}  // namespace manifiesto
