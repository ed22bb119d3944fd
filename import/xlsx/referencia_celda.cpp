#include "import/xlsx/referencia_celda.h"

namespace manifiesto::xlsx {

std::optional<std::uint32_t> LeerNumeroFila(std::string_view texto) {
    if (texto.empty() || texto.size() > 7)
        return std::nullopt;
    std::uint32_t fila = 0;
    for (char c : texto) {
        if (c < '0' || c > '9')
            return std::nullopt;
        fila = fila * 10 + static_cast<std::uint32_t>(c - '0');
    }
    if (fila == 0 || fila > kUltimaFila)
        return std::nullopt;
    return fila;
}

std::optional<Referencia> LeerReferencia(std::string_view texto) {
    std::size_t i = 0;
    std::uint32_t columna = 0;
    while (i < texto.size() && i < 4) {
        char c = texto[i];
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
        if (c < 'A' || c > 'Z')
            break;
        columna = columna * 26 + static_cast<std::uint32_t>(c - 'A' + 1);
        ++i;
    }
    if (i == 0 || columna > kUltimaColumna)
        return std::nullopt;
    const auto fila = LeerNumeroFila(texto.substr(i));
    if (!fila)
        return std::nullopt;
    return Referencia{*fila, columna};
}

}  // namespace manifiesto::xlsx
