#include <gtest/gtest.h>

#include "base/pagina_codigos.h"

namespace manifiesto {
namespace {

TEST(PaginaWindows1252, CadaByteVaYVuelve) {
    const auto pagina = PaginaWindows1252();
    std::string todos;
    for (int b = 1; b < 256; ++b)
        todos += static_cast<char>(b);
    const std::string utf8 = pagina->HaciaUtf8(todos);
    EXPECT_EQ(pagina->DesdeUtf8(utf8), todos);
    EXPECT_FALSE(pagina->EsUtf8());
}

TEST(PaginaWindows1252, CaracteresConocidosYLosQueFaltan) {
    const auto pagina = PaginaWindows1252();
    struct Caso {
        std::string utf8, bytes;
    };
    const Caso casos[] = {
        {"España",
         "Espa\xF1"
         "a"},
        {"€ ‚ ƒ „ … † ‡ ˆ ‰ Š ‹ Œ Ž",
         "\x80 \x82 \x83 \x84 \x85 \x86 \x87 \x88 \x89 \x8A \x8B \x8C \x8E"},
        {"‘’“”•–—˜™š›œžŸ", "\x91\x92\x93\x94\x95\x96\x97\x98\x99\x9A\x9B\x9C\x9E\x9F"},
        {"\xC2\xA0\xC3\xBF", "\xA0\xFF"},
        // What the page lacks gets Windows' best fit, as WideCharToMultiByte writes it.
        {"Ā", "A"},  // U+0100
        {"Łódź",
         "L\xF3"
         "dz"},
        {"ŞİĞ", "SIG"},
        {"ＡＢ１", "AB1"},  // fullwidth forms
        {"Σα", "Sa"},       // Greek
        {"a😀b", "a??b"},    // outside the BMP: one "?" per UTF-16 unit, as Windows writes it
        {"日本", "??"},
        {"a\xFF"
         "b",
         "a?b"},                  // not UTF-8
        {"\xC3", "?"},            // cut sequence
        {"\xE2\x82", "??"},       // cut three-byte sequence
        {"\xED\xA0\x80", "???"},  // an encoded surrogate is no character
        {"\xC0\xAF", "??"},       // overlong
    };
    for (const auto& c : casos)
        EXPECT_EQ(pagina->DesdeUtf8(c.utf8), c.bytes) << c.utf8;
    // The bytes the page leaves undefined read as the C1 controls of the same number.
    EXPECT_EQ(pagina->HaciaUtf8("\x80\x81\xE9"),
              "€\xC2\x81"
              "é");
}

}  // namespace
}  // namespace manifiesto
