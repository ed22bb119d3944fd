#include "base/pagina_codigos.h"

namespace manifiesto {

// The cargo suite runs on Windows and reads its files in the Western European code page.
std::unique_ptr<PaginaCodigosAnsi> PaginaCodigosDelSistema() {
    return PaginaWindows1252();
}

}  // namespace manifiesto
