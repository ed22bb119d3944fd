/*
 * Converts between UTF-8 and UTF-16 one code point at a time, without ever reporting an error:
 * malformed input comes out as U+FFFD. AnadirUtf8 does the writing of UTF-8 and LeerUtf8 the
 * reading, and the whole-string conversions loop over them. Every turn of those loops moves
 * forward at least one unit, so they end on any input.
 */
#include "base/utf8.h"

namespace manifiesto {

void AnadirUtf8(std::string& destino, char32_t codigo) {
    // Replaced before the length is chosen, so the branches below see only values UTF-8 may
    // encode. A surrogate that Utf16AUtf8 could not pair is caught here.
    if ((codigo >= 0xD800 && codigo <= 0xDFFF) || codigo > 0x10FFFF)
        codigo = 0xFFFD;
    if (codigo < 0x80) {
        destino += static_cast<char>(codigo);
    } else if (codigo < 0x800) {
        // U+00F1 gives 0xC0 | 3 = 0xC3, then 0x80 | 0x31 = 0xB1.
        destino += static_cast<char>(0xC0 | (codigo >> 6));
        destino += static_cast<char>(0x80 | (codigo & 0x3F));
    } else if (codigo < 0x10000) {
        destino += static_cast<char>(0xE0 | (codigo >> 12));
        destino += static_cast<char>(0x80 | ((codigo >> 6) & 0x3F));
        destino += static_cast<char>(0x80 | (codigo & 0x3F));
    } else {
        destino += static_cast<char>(0xF0 | (codigo >> 18));
        destino += static_cast<char>(0x80 | ((codigo >> 12) & 0x3F));
        destino += static_cast<char>(0x80 | ((codigo >> 6) & 0x3F));
        destino += static_cast<char>(0x80 | (codigo & 0x3F));
    }
}

std::string Utf16AUtf8(std::u16string_view texto) {
    std::string salida;
    // A lower bound: one unit can need up to three bytes, and the string then grows.
    salida.reserve(texto.size());
    for (std::size_t i = 0; i < texto.size(); ++i) {
        char32_t c = texto[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < texto.size() && texto[i + 1] >= 0xDC00 &&
            texto[i + 1] <= 0xDFFF) {
            // 0xD83D 0xDE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600.
            c = 0x10000 + ((c - 0xD800) << 10) + (texto[i + 1] - 0xDC00);
            ++i;
        }
        AnadirUtf8(salida, c);
    }
    return salida;
}

// `posicion` must be inside `texto`: the first byte is read without a check.
char32_t LeerUtf8(std::string_view texto, std::size_t& posicion) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(texto[i]); };
    const unsigned char primero = byte(posicion);
    int largo = 0;
    char32_t codigo = 0;
    char32_t minimo = 0;
    if (primero < 0x80) {
        ++posicion;
        return primero;
    } else if (primero >= 0xC2 && primero <= 0xDF) {
        largo = 2;
        codigo = primero & 0x1F;
        minimo = 0x80;
    } else if (primero >= 0xE0 && primero <= 0xEF) {
        largo = 3;
        codigo = primero & 0x0F;
        minimo = 0x800;
    } else if (primero >= 0xF0 && primero <= 0xF4) {
        largo = 4;
        codigo = primero & 0x07;
        minimo = 0x10000;
    } else {
        // A stray continuation byte, 0xC0 or 0xC1 (overlong forms only), or 0xF5 and above (past
        // U+10FFFF).
        ++posicion;
        return 0xFFFD;
    }
    // A sequence cut short by the end of the text; tested first so that the loop stays within
    // bounds.
    if (posicion + static_cast<std::size_t>(largo) > texto.size()) {
        ++posicion;
        return 0xFFFD;
    }
    for (int k = 1; k < largo; ++k) {
        const unsigned char b = byte(posicion + static_cast<std::size_t>(k));
        if ((b & 0xC0) != 0x80) {
            // Only the first byte is given up, so a good character after it survives: E2 82 41
            // reads as U+FFFD, U+FFFD, "A".
            ++posicion;
            return 0xFFFD;
        }
        codigo = (codigo << 6) | (b & 0x3F);
    }
    // `minimo` turns away overlong forms: E0 80 80 decodes to 0, below 0x800. ED A0 80 decodes to
    // the surrogate 0xD800.
    if (codigo < minimo || codigo > 0x10FFFF || (codigo >= 0xD800 && codigo <= 0xDFFF)) {
        ++posicion;
        return 0xFFFD;
    }
    posicion += static_cast<std::size_t>(largo);
    return codigo;
}

std::string Utf16BytesAUtf8(std::string_view bytes, bool bigEndian) {
    std::u16string unidades;
    unidades.reserve(bytes.size() / 2);
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const auto a = static_cast<unsigned char>(bytes[i]);
        const auto b = static_cast<unsigned char>(bytes[i + 1]);
        unidades += static_cast<char16_t>(bigEndian ? (a << 8) | b : (b << 8) | a);
    }
    return Utf16AUtf8(unidades);
}

std::u16string Utf8AUtf16(std::string_view texto) {
    std::u16string salida;
    // Enough for any input: no sequence gives more units than it has bytes.
    salida.reserve(texto.size());
    std::size_t i = 0;
    while (i < texto.size()) {
        const char32_t c = LeerUtf8(texto, i);
        if (c >= 0x10000) {
            salida += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
            salida += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            salida += static_cast<char16_t>(c);
        }
    }
    return salida;
}

}  // namespace manifiesto
