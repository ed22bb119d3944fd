/*
 * Checks how a number typed as text is read and written in thousandths, and how such amounts add
 * up without drifting. A table gives LeerComoExportacion a text and a decimal separator and
 * compares the state, the written text and, for a value that fits the field, the thousandths. The
 * other tests drive SumaMilesimas with whole thousandths and compare mostly its text, where an
 * error in the last digit would show.
 */
#include "revision/numero_escrito.h"

#include <gtest/gtest.h>

namespace manifiesto {
namespace {

using Estado = NumeroEscrito::Estado;

struct CasoNumero {
    const char* texto;
    const char* separador;
    Estado estado;
    const char* escrito;
    // Compared only for EnCampo; the 0 in the other rows is a filler and promises nothing.
    std::int64_t milesimas;
};

const CasoNumero kNumeros[] = {
    {"12", ",", Estado::EnCampo, "12.000", 12'000},
    {"345,5", ",", Estado::EnCampo, "345.500", 345'500},
    {"345.5", ",", Estado::EnCampo, "345.500", 345'500},  // the point is always a decimal mark
    {"12,5", ".", Estado::Ilegible, "", 0},               // the export stops on it
    {"", ".", Estado::EnCampo, "0.000", 0},
    {" 7 ", ".", Estado::EnCampo, "7.000", 7'000},
    {"-3,25", ",", Estado::EnCampo, "-3.250", -3'250},
    {"0.0625", ".", Estado::EnCampo, "0.063", 63},
    {"-0.0001", ".", Estado::EnCampo, "-0.000", 0},
    {"1e3", ".", Estado::EnCampo, "1000.000", 1'000'000},
    {"999999999999999.5", ".", Estado::EnCampo, "999999999999999.500", 999'999'999'999'999'500},
    {"1000000000000000", ".", Estado::FueraDeCampo, "1000000000000000.000", 0},
    {"1e40", ".", Estado::FueraDeCampo, "1.000000E+0040", 0},
    {"1e-36", ".", Estado::FueraDeCampo, "1.000000E-0036", 0},
    {"1e999", ".", Estado::FueraDeCampo, "+Inf", 0},
    {"-1e999", ".", Estado::FueraDeCampo, "-Inf", 0},
    {"12 cajas", ".", Estado::Ilegible, "", 0},
    {"1.000.000", ".", Estado::Ilegible, "", 0},
};

TEST(LeerComoExportacion, ComoLaLineaDeMercaderias) {
    for (const auto& caso : kNumeros) {
        const NumeroEscrito numero = LeerComoExportacion(caso.texto, caso.separador);
        EXPECT_EQ(numero.estado, caso.estado) << caso.texto;
        EXPECT_EQ(numero.texto, caso.escrito) << caso.texto;
        if (caso.estado == Estado::EnCampo) {
            EXPECT_EQ(numero.milesimas, caso.milesimas) << caso.texto;
        }
    }
}

TEST(SumaMilesimas, TextoComoLaLineaDeMercaderias) {
    SumaMilesimas suma;
    EXPECT_EQ(suma.Texto(), "0.000");
    suma.Sumar(500);
    EXPECT_EQ(suma.Texto(), "0.500");
    suma.Restar(3'750);
    EXPECT_EQ(suma.Texto(), "-3.250");
    EXPECT_DOUBLE_EQ(suma.Valor(), -3.25);
}

TEST(SumaMilesimas, SumarYRestarMuchasVecesNoSeDesvia) {
    SumaMilesimas suma;
    for (int i = 0; i < 1000; ++i)
        suma.Sumar(100);  // 0.1, which a double cannot hold
    EXPECT_EQ(suma.Texto(), "100.000");
    for (int i = 0; i < 999; ++i)
        suma.Restar(100);
    EXPECT_EQ(suma.Texto(), "0.100");
}

// Twenty times the maximum is 19'999'999'999'999'999'980 thousandths, past the 64-bit limit of
// about 9.2e18, so the sum has to carry more than one such integer, in both directions, and still
// come back to an exact zero.
TEST(SumaMilesimas, MasAllaDeLoQueCabeEnUnEntero) {
    constexpr std::int64_t kMaximo = 999'999'999'999'999'999;  // the field's largest value
    SumaMilesimas suma;
    for (int i = 0; i < 20; ++i)
        suma.Sumar(kMaximo);
    EXPECT_EQ(suma.Texto(), "19999999999999999.980");
    suma.Restar(kMaximo);
    suma.Sumar(1);
    EXPECT_EQ(suma.Texto(), "18999999999999999.982");
    for (int i = 0; i < 40; ++i)
        suma.Restar(kMaximo);
    EXPECT_EQ(suma.Texto(), "-20999999999999999.978");
    for (int i = 0; i < 21; ++i)
        suma.Sumar(kMaximo);
    suma.Restar(1);
    EXPECT_EQ(suma, SumaMilesimas());
}

}  // namespace
}  // namespace manifiesto
