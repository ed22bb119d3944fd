/*
 * Replaces escapes in a single pass from left to right and does not scan its own output again. So
 * "_x005F_x000D_" becomes the literal text "_x000D_": the first seven characters give the
 * underscore, and the rest no longer starts with one.
 */
#include "import/xlsx/escapes_xlsx.h"

#include <cstdint>

#include "base/utf8.h"

namespace manifiesto::xlsx {

namespace {

// The code unit of an escape starting at `i`, or -1.
long Escape(const std::string& t, std::size_t i) {
    // The length test comes first and guards the fixed offsets, so any `i` up to the end of the
    // text may be passed.
    if (i + 7 > t.size() || t[i] != '_' || t[i + 1] != 'x' || t[i + 6] != '_')
        return -1;
    long valor = 0;
    for (std::size_t k = i + 2; k < i + 6; ++k) {
        const char c = t[k];
        int d;
        if (c >= '0' && c <= '9') {
            d = c - '0';
        } else if (c >= 'a' && c <= 'f') {
            d = c - 'a' + 10;
        } else if (c >= 'A' && c <= 'F') {
            d = c - 'A' + 10;
        } else {
            return -1;
        }
        valor = valor * 16 + d;
    }
    return valor;
}

}  // namespace

void DecodificarEscapes(std::string& texto) {
    if (texto.find("_x") == std::string::npos)
        return;
    std::string salida;
    salida.reserve(texto.size());
    std::size_t i = 0;
    while (i < texto.size()) {
        const long unidad = Escape(texto, i);
        if (unidad < 0) {
            salida.push_back(texto[i++]);
            continue;
        }
        i += 7;
        auto cp = static_cast<std::uint32_t>(unidad);
        if (cp >= 0xD800 && cp <= 0xDBFF) {
            const long baja = Escape(texto, i);
            if (baja >= 0xDC00 && baja <= 0xDFFF) {
                cp = 0x10000 + ((cp - 0xD800) << 10) + (static_cast<std::uint32_t>(baja) - 0xDC00);
                i += 7;
            } else {
                // The index stays after the first escape, so the one that failed as its pair is
                // still decoded on its own.
                cp = 0xFFFD;
            }
        } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
            cp = 0xFFFD;
        }
        AnadirUtf8(salida, static_cast<char32_t>(cp));
    }
    texto.swap(salida);
}

}  // namespace manifiesto::xlsx
