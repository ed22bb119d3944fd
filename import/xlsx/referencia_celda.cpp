/*
 * Turns cell reference text into numbers, accepting it only if letters and digits use up the whole
 * text and both fall within the sheet: "B7" gives row 7, column 2.
 */
#include "import/xlsx/referencia_celda.h"

namespace manifiesto::xlsx {

std::optional<std::uint32_t> LeerNumeroFila(std::string_view texto) {
    const char* const fin = texto.data() + texto.size();
    std::uint32_t fila = 0;
    // At most seven digits are taken, so fila cannot overflow, and an eighth leaves the pointer
    // short of fin.
    if (texto.empty() || LeerDigitosFila(texto.data(), fin, fila) != fin || fila == 0 ||
        fila > kUltimaFila)
        return std::nullopt;
    return fila;
}

std::optional<Referencia> LeerReferencia(std::string_view texto) {
    std::uint32_t columna = 0;
    const char* const letras = texto.data();
    const char* const digitos = LeerLetrasColumna(letras, letras + texto.size(), columna);
    // "XFE" adds up to 16385 and is refused.
    if (digitos == letras || columna > kUltimaColumna)
        return std::nullopt;
    const auto fila = LeerNumeroFila(texto.substr(static_cast<std::size_t>(digitos - letras)));
    if (!fila)
        return std::nullopt;
    return Referencia{*fila, columna};
}

}  // namespace manifiesto::xlsx
