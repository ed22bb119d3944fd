#include <array>

#include "base/pagina_codigos.h"
#include "base/utf8.h"

namespace manifiesto {
namespace {

// Bytes 0x80 to 0x9F. The five bytes Windows-1252 leaves undefined map to the C1 controls of
// the same number, as Windows converts them, so that every byte goes there and back.
constexpr std::array<char16_t, 32> kAltos = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98-9F
};

char32_t Caracter(unsigned char byte) {
    if (byte >= 0x80 && byte <= 0x9F)
        return kAltos[byte - 0x80];
    return byte;  // the rest is ISO-8859-1, that is, the first 256 code points
}

// The byte for a character, or "?" for one the page lacks.
char Byte(char32_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return static_cast<char>(c);
    for (std::size_t i = 0; i < kAltos.size(); ++i) {
        if (kAltos[i] == c)
            return static_cast<char>(0x80 + i);
    }
    return '?';
}

class Windows1252 : public PaginaCodigosAnsi {
  public:
    std::string DesdeUtf8(std::string_view utf8) const override {
        std::string bytes;
        bytes.reserve(utf8.size());
        std::size_t i = 0;
        while (i < utf8.size())
            bytes += Byte(LeerUtf8(utf8, i));  // U+FFFD gives "?" too
        return bytes;
    }
    std::string HaciaUtf8(std::string_view bytes) const override {
        std::string utf8;
        utf8.reserve(bytes.size());
        for (char b : bytes)
            AnadirUtf8(utf8, Caracter(static_cast<unsigned char>(b)));
        return utf8;
    }
    bool EsUtf8() const override { return false; }
};

}  // namespace

std::unique_ptr<PaginaCodigosAnsi> PaginaWindows1252() {
    return std::make_unique<Windows1252>();
}

}  // namespace manifiesto
