#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/error.h"
#include "import/fuente_filas.h"
#include "import/valor_celda.h"

namespace manifiesto::prueba {

// The rows of a source as the walk sees them, one text a row: "5: A=x D=y", the columns A to O
// that hold text, by their letters; a cell that throws shows as "!" and the message.
inline std::vector<std::string> FilasComoTexto(FuenteFilas& fuente) {
    std::vector<std::string> filas;
    while (FilaHoja* fila = fuente.Siguiente()) {
        std::string texto = std::to_string(fila->Numero()) + ":";
        for (std::int32_t columna = 1; columna <= 15; ++columna) {
            std::string celda;
            try {
                celda = std::string(fila->Texto(columna));
            } catch (const Error& e) {
                celda = std::string("!") + e.what();
            }
            if (!celda.empty())
                texto += " " + std::string(1, static_cast<char>('A' + columna - 1)) + "=" + celda;
        }
        filas.push_back(texto);
    }
    return filas;
}

}  // namespace manifiesto::prueba
