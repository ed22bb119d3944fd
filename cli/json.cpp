#include "cli/json.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>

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

// Whether any of eight bytes needs escaping, all eight tested at once: a byte below 0x20, or
// equal to '"', '\\' or 0x7F. (Set bits may land on the wrong byte; whether there is one is
// exact.)
bool OchoNecesitan(std::uint64_t x) {
    constexpr std::uint64_t kUnos = 0x0101010101010101u;
    constexpr std::uint64_t kAltos = 0x8080808080808080u;
    const auto cero = [](std::uint64_t v) { return (v - kUnos) & ~v & kAltos; };
    const std::uint64_t menor = (x - kUnos * 0x20) & ~x & kAltos;
    return (menor | cero(x ^ (kUnos * '"')) | cero(x ^ (kUnos * '\\')) |
            cero(x ^ (kUnos * 0x7F))) != 0;
}

char* EscaparUno(char* destino, char c) {
    if (!NecesitaEscape(c)) {
        *destino++ = c;
        return destino;
    }
    const auto dos = [&](char segundo) {
        destino[0] = '\\';
        destino[1] = segundo;
        return destino + 2;
    };
    switch (c) {
        case '"':
            return dos('"');
        case '\\':
            return dos('\\');
        case '\n':
            return dos('n');
        case '\r':
            return dos('r');
        case '\t':
            return dos('t');
        default: {
            constexpr char kHex[] = "0123456789abcdef";
            const auto b = static_cast<unsigned char>(c);
            std::memcpy(destino, "\\u00", 4);
            destino[4] = kHex[b >> 4];
            destino[5] = kHex[b & 0xF];
            return destino + 6;
        }
    }
}

}  // namespace

char* EscaparJson(char* destino, std::string_view texto) {
    const char* p = texto.data();
    const char* const fin = p + texto.size();
    while (fin - p >= 8) {
        std::uint64_t ocho = 0;
        std::memcpy(&ocho, p, 8);
        if (!OchoNecesitan(ocho)) {
            std::memcpy(destino, &ocho, 8);
            destino += 8;
            p += 8;
            continue;
        }
        for (int i = 0; i < 8; ++i)
            destino = EscaparUno(destino, *p++);
    }
    while (p < fin)
        destino = EscaparUno(destino, *p++);
    return destino;
}

void AgregarJson(std::string& salida, std::string_view texto) {
    salida += '"';
    const char* p = texto.data();
    const char* const fin = p + texto.size();
    for (;;) {
        // Most texts have nothing to escape: they go in one piece.
        const char* desde = p;
        for (std::uint64_t ocho = 0; fin - p >= 8; p += 8) {
            std::memcpy(&ocho, p, 8);
            if (OchoNecesitan(ocho))
                break;
        }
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
