#pragma once

// The scanner's classes of byte, and the searches over its buffer: each gives the first byte in
// [p, fin) of a kind, or fin. Runs are short in workbook XML (a name, a number, a cell
// reference): a table lookup a byte ends them as fast as sixteen bytes compared at once, within
// the noise of the reader's benchmark (bench/RESULTS.md), on any processor. Names and cell
// references are also read eight bytes at once, which may look past `fin`: the buffer keeps
// kHolguraXml bytes more than it ever fills.

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace manifiesto::xlsx {

inline constexpr std::size_t kHolguraXml = 16;

// The kinds of byte the scanner tells apart, one bit each, in a table of the 256 byte values.
enum ClaseXml : std::uint8_t {
    kInicioNombre = 1 << 0,      // ASCII that may start a name: [A-Za-z_:]
    kNombre = 1 << 1,            // ASCII that may go on in one: [A-Za-z0-9_:.-]
    kEspacio = 1 << 2,           // white space: blank, tab, LF, CR
    kCorteTexto = 1 << 3,        // what ends a run of plain text: '<', '&', CR, ']'
    kCorteValorDoble = 1 << 4,   // what ends a run of a "value" that needs no change: '"', '<',
                                 // '&', white space other than the blank (checked text holds no
                                 // other control bytes, which stop it too)
    kCorteValorSimple = 1 << 5,  // the same for a 'value'
};

inline constexpr std::array<std::uint8_t, 256> kClasesXml = [] {
    std::array<std::uint8_t, 256> t{};
    const auto marcar = [&t](unsigned char c, std::uint8_t clase) { t[c] |= clase; };
    for (unsigned c = 0; c < 0x80; ++c) {
        const auto b = static_cast<unsigned char>(c);
        const bool letra = (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z');
        if (letra || b == '_' || b == ':')
            marcar(b, kInicioNombre | kNombre);
        if ((b >= '0' && b <= '9') || b == '.' || b == '-')
            marcar(b, kNombre);
        if (b < 0x20)
            marcar(b, kCorteValorDoble | kCorteValorSimple);
    }
    for (const unsigned char b : {' ', '\t', '\n', '\r'})
        marcar(b, kEspacio);
    for (const unsigned char b : {'<', '&', '\r', ']'})
        marcar(b, kCorteTexto);
    for (const unsigned char b : {'<', '&'})
        marcar(b, kCorteValorDoble | kCorteValorSimple);
    marcar('"', kCorteValorDoble);
    marcar('\'', kCorteValorSimple);
    return t;
}();

inline bool EsClaseXml(char c, std::uint8_t clase) {
    return (kClasesXml[static_cast<unsigned char>(c)] & clase) != 0;
}

namespace busqueda {

// The first byte in [p, fin) that is (or, `fuera`, is not) of the class.
inline const char* PrimeroDeClase(const char* p, const char* fin, std::uint8_t clase,
                                  bool fuera = false) {
    while (p < fin && EsClaseXml(*p, clase) == fuera)
        ++p;
    return p;
}

}  // namespace busqueda

// The end of a run of ASCII name characters (kNombre).
inline const char* FinNombreAscii(const char* p, const char* fin) {
    return busqueda::PrimeroDeClase(p, fin, kNombre, true);
}

// The end of a run of plain text (kCorteTexto).
inline const char* FinTexto(const char* p, const char* fin) {
    return busqueda::PrimeroDeClase(p, fin, kCorteTexto);
}

// The end of a run of an attribute value that needs no change (kCorteValorDoble or
// kCorteValorSimple, after its quote).
inline const char* FinValor(const char* p, const char* fin, char comilla) {
    return busqueda::PrimeroDeClase(p, fin, comilla == '"' ? kCorteValorDoble : kCorteValorSimple);
}

// A name's bytes packed, for comparing names of up to eight bytes at once; the buffer's slack
// makes the load safe. The mask keeps the name's own bytes, the lowest on the processors this
// is built for.
static_assert(std::endian::native == std::endian::little);
inline std::uint64_t Empacar(const char* p, std::size_t largo) {
    std::uint64_t x;
    std::memcpy(&x, p, 8);
    return largo >= 8 ? x : x & ((std::uint64_t{1} << (8 * largo)) - 1);
}

}  // namespace manifiesto::xlsx
