/*
 * Checks how `ExtraerCampo` cuts one field, counted from 1, out of a line: where it splits, what
 * it does with quotes, when it trims and which field numbers it rejects. A field past the end is
 * empty rather than an error.
 */
#include <gtest/gtest.h>

#include "base/error.h"
#include "config/extraer_campo.h"

namespace manifiesto {
namespace {

TEST(ExtraerCampo, CortaPorElSeparadorFueraDeComillas) {
    struct Caso {
        std::string linea;
        int campo;
        std::string esperado;
    };
    // Quotes are dropped from the result and protect the separator, even when never closed:
    // `x=y"z=w` gives `yz=w` as field 2. A `|` also splits, and quotes do not protect it, so
    // `"a|b"=c` has `a` and `b` as its first two fields.
    const Caso casos[] = {
        {"", 1, ""},
        {"", 0, ""},  // an empty line never fails
        {"", -5, ""},
        {"a\"b\"c", 1, "abc"},
        {"abc", 2, ""},
        {"a=b=c", 1, "a"},
        {"a=b=c", 2, "b"},
        {"a=b=c", 3, "c"},
        {"a=b=c", 4, ""},
        {"\"a=b\"=c", 1, "a=b"},
        {"\"a=b\"=c", 2, "c"},
        {"x=y\"z=w", 1, "x"},
        {"x=y\"z=w", 2, "yz=w"},
        {"\"\"a=b", 1, "a"},
        {"a|b", 1, "a"},
        {"a|b", 2, "b"},
        {"\"a|b\"=c", 1, "a"},
        {"\"a|b\"=c", 2, "b"},
        {"a==b", 2, ""},
        {"a==b", 3, "b"},
        {"=a", 1, ""},
        {"=a", 2, "a"},
        {"a=", 2, ""},
        {"a=", 3, ""},
        {" a =b", 1, " a "},
        {"IMPORTAR =x", 1, "IMPORTAR "},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(ExtraerCampo(c.linea, c.campo, U'=', false), c.esperado)
            << c.linea << " campo " << c.campo;
    }
}

TEST(ExtraerCampo, RecortarQuitaBlancosYControlesSoloSiSePide) {
    EXPECT_EQ(ExtraerCampo(" \ta b\x01 ;x", 1, U';', false), " \ta b\x01 ");
    EXPECT_EQ(ExtraerCampo(" \ta b\x01 ;x", 1, U';', true), "a b");
    // The no-break space, C2 A0 in UTF-8, is not among the blanks that trimming removes.
    EXPECT_EQ(ExtraerCampo("x;\xC2\xA0y\xC2\xA0", 2, U';', true), "\xC2\xA0y\xC2\xA0");
}

TEST(ExtraerCampo, SeparadorFueraDeAscii) {
    // "·" is two bytes in UTF-8; a split must not cut a character of the text.
    EXPECT_EQ(ExtraerCampo("añ\xC2\xB7"
                           "b\xC2\xB7\"c\xC2\xB7\"",
                           2, U'\u00B7', false),
              "b");
    EXPECT_EQ(ExtraerCampo("añ\xC2\xB7"
                           "b\xC2\xB7\"c\xC2\xB7\"",
                           3, U'\u00B7', false),
              "c\xC2\xB7");
}

TEST(ExtraerCampo, NumeroDeCampoMenorQueUnoEnUnaLineaConTextoFalla) {
    for (int campo : {0, -1}) {
        try {
            ExtraerCampo("a=b", campo, U'=', false);
            FAIL() << "sin error para " << campo;
        } catch (const ErrorIndiceLista& e) {
            // The error carries the index counted from 0, so field 0 reports -1 and field -1
            // reports -2.
            EXPECT_EQ(e.Indice(), campo - 1);
        }
    }
}

TEST(ExtraerCampo, NoCambiaLaLineaDelLlamador) {
    const std::string linea = "\"a=b\"|c";
    ExtraerCampo(linea, 1, U'=', true);
    EXPECT_EQ(linea, "\"a=b\"|c");
}

}  // namespace
}  // namespace manifiesto
