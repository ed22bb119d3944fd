#include "revision/guia_aerea.h"

#include <gtest/gtest.h>

namespace manifiesto {
namespace {

struct CasoDigito {
    const char* numero;
    DigitoControl estado;
    char esperado;  // 0 when not checked
};

// The serial's first seven digits modulo 7, worked out by hand:
//   1234567 = 7 * 176366 + 5      1234568 = 7 * 176366 + 6      1234569 = 7 * 176367 + 0
//   9999999 = 7 * 1428571 + 2     0000000 -> 0     0000007 = 7 * 1 + 0     0000001 -> 1
// The prefix takes no part in it, and a serial ending in 7, 8 or 9 is never right.
const CasoDigito kDigitos[] = {
    {"04512345675", DigitoControl::Correcto, '5'},
    {"04512345674", DigitoControl::Incorrecto, '5'},
    {"17612345675", DigitoControl::Correcto, '5'},
    {"04512345686", DigitoControl::Correcto, '6'},
    {"04512345685", DigitoControl::Incorrecto, '6'},
    {"04512345690", DigitoControl::Correcto, '0'},
    {"99999999992", DigitoControl::Correcto, '2'},
    {"99999999996", DigitoControl::Incorrecto, '2'},
    {"02000000000", DigitoControl::Correcto, '0'},
    {"12300000070", DigitoControl::Correcto, '0'},
    {"12300000077", DigitoControl::Incorrecto, '0'},
    {"00100000011", DigitoControl::Correcto, '1'},
    {"00100000016", DigitoControl::Incorrecto, '1'},
    // Blanks, control characters and "-" anywhere are removed first.
    {"045-1234 5675", DigitoControl::Correcto, '5'},
    {" 045-12345675\t", DigitoControl::Correcto, '5'},
    {"045 1234-567 4", DigitoControl::Incorrecto, '5'},
    // Other shapes are not air waybills of an airline: house numbers and the like.
    {"NIL12345675", DigitoControl::NoSeRevisa, 0},
    {"SCL000871", DigitoControl::NoSeRevisa, 0},
    {"9876 5432", DigitoControl::NoSeRevisa, 0},
    {"12345675", DigitoControl::NoSeRevisa, 0},
    {"0451234567", DigitoControl::NoSeRevisa, 0},
    {"045123456750", DigitoControl::NoSeRevisa, 0},
    {"O4512345675", DigitoControl::NoSeRevisa, 0},  // a letter O for the zero
    {"045\xC2\xA0"
     "12345675",
     DigitoControl::NoSeRevisa, 0},  // a no-break space stays
    {"045\xE2\x80\x93"
     "12345675",
     DigitoControl::NoSeRevisa, 0},  // so does an en dash
    {"", DigitoControl::NoSeRevisa, 0},
    {"-----", DigitoControl::NoSeRevisa, 0},
};

TEST(DigitoControl, TablaDeNumeros) {
    for (const auto& caso : kDigitos) {
        const RevisionDigito digito = RevisarDigitoControl(caso.numero);
        EXPECT_EQ(digito.estado, caso.estado) << caso.numero;
        EXPECT_EQ(digito.esperado, caso.esperado) << caso.numero;
        if (caso.estado != DigitoControl::NoSeRevisa) {
            EXPECT_EQ(digito.hallado, NormalizarGuia(caso.numero).back()) << caso.numero;
        }
    }
}

TEST(NormalizarGuia, QuitaBlancosControlesYGuiones) {
    EXPECT_EQ(NormalizarGuia("045-1234 5675"), "04512345675");
    EXPECT_EQ(NormalizarGuia("\t12-34\r\n"), "1234");
    EXPECT_EQ(NormalizarGuia("nil 123"), "nil123");  // case stays
    EXPECT_EQ(NormalizarGuia("045\xC2\xA0"
                             "1"),
              "045\xC2\xA0"
              "1");
    EXPECT_EQ(NormalizarGuia(" - "), "");
}

}  // namespace
}  // namespace manifiesto
