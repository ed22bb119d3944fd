#include "cli/json.h"

#include <array>
#include <cstdio>

namespace manifiesto::cli {
namespace {

constexpr std::array<bool, 256> kEscapar = [] {
    std::array<bool, 256> t{};
    for (int c = 0; c < 0x20; ++c)
        t[static_cast<std::size_t>(c)] = true;
    t['"'] = t['\\'] = t[0x7F] = true;
    return t;
}();

bool NecesitaEscape(char c) {
    return kEscapar[static_cast<unsigned char>(c)];
}

}  // namespace

void AgregarJson(std::string& salida, std::string_view texto) {
    salida += '"';
    const char* p = texto.data();
    const char* const fin = p + texto.size();
    for (;;) {
        // Most texts have nothing to escape: they go in one piece.
        const char* desde = p;
        while (p < fin && !NecesitaEscape(*p))
            ++p;
        salida.append(desde, static_cast<std::size_t>(p - desde));
        if (p == fin)
            break;
        const char c = *p++;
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
    salida += '"';
}

}  // namespace manifiesto::cli
