#include "cli/json.h"

#include <cstdio>

namespace manifiesto::cli {
namespace {

bool NecesitaEscape(char c) {
    return c == '"' || c == '\\' || static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
}

}  // namespace

void AgregarJson(std::string& salida, std::string_view texto) {
    salida += '"';
    std::size_t desde = 0;
    for (std::size_t i = 0; i < texto.size(); ++i) {
        const char c = texto[i];
        if (!NecesitaEscape(c))
            continue;
        salida.append(texto, desde, i - desde);
        desde = i + 1;
        switch (c) {
            case '"':
                salida += "\\\"";
                break;
            case '\\':
                salida += "\\\\";
                break;
            case '\n':
                salida += "\\n";
                break;
            case '\r':
                salida += "\\r";
                break;
            case '\t':
                salida += "\\t";
                break;
            default: {
                char escape[8];
                std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned char>(c));
                salida += escape;
            }
        }
    }
    salida.append(texto, desde, std::string_view::npos);
    salida += '"';
}

}  // namespace manifiesto::cli
