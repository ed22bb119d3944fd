#include "ventana/informe_errores.h"

#include "base/utf8.h"

namespace manifiesto {
namespace {

// Latin letters, which is what executable names are written in: ASCII, Latin-1 and Latin
// Extended-A. Other scripts keep their case.
char32_t Mayuscula(char32_t c) {
    if (c == 0xFF)
        return 0x178;
    if (c >= U'a' && c <= U'z')
        return c - 0x20;
    if ((c >= 0xE0 && c <= 0xFE && c != 0xF7))
        return c - 0x20;
    if (c >= 0x100 && c <= 0x17F && c != 0x130 && c != 0x131 && c != 0x138 && c != 0x149 &&
        c != 0x17F) {
        // Pairs: upper case on the even code point up to U+0137 and from U+014A, on the odd
        // one from U+0139 to U+0148 and from U+0179.
        const bool parImpar = (c >= 0x139 && c <= 0x148) || c >= 0x179;
        return (c % 2 == 0) == parImpar ? c - 1 : c;
    }
    return c;
}

char32_t Minuscula(char32_t c) {
    if (c == 0x178)
        return 0xFF;
    if (c >= U'A' && c <= U'Z')
        return c + 0x20;
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7)
        return c + 0x20;
    if (c >= 0x100 && c <= 0x17F && c != 0x130 && c != 0x131 && c != 0x138 && c != 0x149 &&
        c != 0x17F) {
        const bool parImpar = (c >= 0x139 && c <= 0x148) || c >= 0x179;
        return (c % 2 == 0) == parImpar ? c : c + 1;
    }
    return c;
}

}  // namespace

std::string TituloAplicacion(std::string_view nombreBaseEjecutable) {
    const std::string_view nombre = nombreBaseEjecutable.substr(0, nombreBaseEjecutable.find('.'));
    std::string titulo;
    bool primero = true;
    for (std::size_t i = 0; i < nombre.size();) {
        const char32_t c = LeerUtf8(nombre, i);
        AnadirUtf8(titulo, primero ? Mayuscula(c) : Minuscula(c));
        primero = false;
    }
    return titulo;
}

std::string TextoInformeError(std::string_view mensaje) {
    std::string texto(mensaje);
    // The last character, not the last byte: a message ending in "é" gets its full stop too.
    if (!texto.empty() && static_cast<unsigned char>(texto.back()) > '.')
        texto += '.';
    return texto;
}

}  // namespace manifiesto
