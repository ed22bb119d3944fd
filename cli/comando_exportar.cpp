#include <iostream>

#include "cli/comandos.h"

namespace manifiesto::cli {

int ComandoExportar(std::span<const std::string_view>) {
    std::cerr << "manifiesto-cli exportar: todavia no disponible\n";  // provisional
    return 1;
}

}  // namespace manifiesto::cli
