#pragma once

#include <string>
#include <vector>

#include "base/error.h"
#include "import/fuente_filas.h"

namespace manifiesto::prueba {

// The rows a source gives, as the walk sees them: "number:A|D|F|I|K|L|M|N|O" up to the last
// column that holds text, "<error>" for a cell that cannot be read (an error value); then, when
// reading stops on an error, "!" and its reason without the file's name.
inline std::vector<std::string> VolcarFilas(FuenteFilas& fuente) {
    static constexpr int kColumnas[] = {1, 4, 6, 9, 11, 12, 13, 14, 15};
    std::vector<std::string> filas;
    try {
        while (FilaHoja* fila = fuente.Siguiente()) {
            std::vector<std::string> textos;
            for (const int columna : kColumnas) {
                try {
                    textos.emplace_back(fila->Texto(columna));
                } catch (const Error&) {
                    textos.emplace_back("<error>");
                }
            }
            while (!textos.empty() && textos.back().empty())
                textos.pop_back();
            std::string texto = std::to_string(fila->Numero()) + ":";
            for (std::size_t i = 0; i < textos.size(); ++i)
                texto += (i == 0 ? "" : "|") + textos[i];
            filas.push_back(texto);
        }
    } catch (const Error& e) {
        const std::string motivo = e.what();
        const auto fin = motivo.find("»: ");
        filas.push_back("!" + (fin == std::string::npos ? motivo : motivo.substr(fin + 4)));
    }
    return filas;
}

}  // namespace manifiesto::prueba
