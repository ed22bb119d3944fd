/*
 * Runs two text helpers over tables of input and expected output: one makes a window title from an
 * executable's name, the other ends an error message with a full stop where one is due.
 */
#include "ventana/informe_errores.h"

#include <gtest/gtest.h>

#include <ostream>

namespace manifiesto {
namespace {

struct Caso {
    const char* entrada;
    const char* salida;
};

// GoogleTest finds this overload by argument-dependent lookup and uses it to name the failing case
// by its input.
void PrintTo(const Caso& c, std::ostream* salida) {
    *salida << '"' << c.entrada << '"';
}

class TituloAplicacionTest : public testing::TestWithParam<Caso> {};

// The name is cut at its first dot, so "Manifiesto.v2.debug" loses both endings, and letter case
// changes beyond ASCII too.
TEST_P(TituloAplicacionTest, DerivaElTituloDelNombreDelEjecutable) {
    EXPECT_EQ(TituloAplicacion(GetParam().entrada), GetParam().salida);
}

INSTANTIATE_TEST_SUITE_P(Casos, TituloAplicacionTest,
                         testing::Values(Caso{"manifiesto", "Manifiesto"},
                                         Caso{"MANIFIESTO", "Manifiesto"},
                                         Caso{"Manifiesto.v2.debug", "Manifiesto"},
                                         Caso{"ÑANDÚ", "Ñandú"}, Caso{"ÿÉTÉ", "Ÿété"},
                                         Caso{"łÓDŹ", "Łódź"}, Caso{".oculto", ""}, Caso{"", ""}));

class TextoInformeErrorTest : public testing::TestWithParam<Caso> {};

// The code of the last character decides: ')', '!' and '-' come before '.' and get nothing added,
// while '/' comes right after it and does.
TEST_P(TextoInformeErrorTest, AgregaPuntoSoloTrasUnCaracterMayorQueElPunto) {
    EXPECT_EQ(TextoInformeError(GetParam().entrada), GetParam().salida);
}

INSTANTIATE_TEST_SUITE_P(
    Casos, TextoInformeErrorTest,
    testing::Values(Caso{"List index out of bounds (5)", "List index out of bounds (5)"},
                    Caso{"Sin archivo", "Sin archivo."}, Caso{"Hecho.", "Hecho."},
                    Caso{"Fin!", "Fin!"}, Caso{"Ruta C:/", "Ruta C:/."},
                    Caso{"Uno, dos -", "Uno, dos -"}, Caso{"Valor 0", "Valor 0."},
                    Caso{"¿Qué?", "¿Qué?."}, Caso{"Sí", "Sí."}, Caso{"", ""}));

}  // namespace
}  // namespace manifiesto
