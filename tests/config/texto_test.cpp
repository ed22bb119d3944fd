/*
 * Checks two trimming calls against one table, and an ASCII upper-casing call on plain and
 * accented text.
 */
#include <gtest/gtest.h>

#include "base/texto.h"

namespace manifiesto {
namespace {

// Bytes from 0x80 up must stay: compared as a signed char, \xFF would be -1 and go with the
// controls.
TEST(Recortar, QuitaControlesYBlancosPeroNoElEspacioDuro) {
    struct Caso {
        std::string entrada, esperado;
    };
    const Caso casos[] = {
        {"", ""},
        {"  a b  ", "a b"},
        {"\t\r\nabc\x01\x1f", "abc"},
        {"\xC2\xA0x\xC2\xA0", "\xC2\xA0x\xC2\xA0"},  // U+00A0 stays
        {"   ", ""},
        {"a", "a"},
        {"!", "!"},
        {" !", "!"},
        {"! ", "!"},
        {"\x21x\x20", "\x21x"},
        {"\xFFx\x80", "\xFFx\x80"},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(Recortar(c.entrada), c.esperado) << c.entrada;
        EXPECT_EQ(Recortada(c.entrada), c.esperado) << c.entrada;
    }
}

TEST(MayusculasAscii, SoloCambiaLasLetrasAaZ) {
    EXPECT_EQ(MayusculasAscii("abc xyz ABC 09"), "ABC XYZ ABC 09");
    // Accented letters lie outside a to z, so they stay lower-case.
    EXPECT_EQ(MayusculasAscii("ñandú"), "ñANDú");
}

}  // namespace
}  // namespace manifiesto
