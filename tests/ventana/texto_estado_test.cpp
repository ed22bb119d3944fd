/*
 * Checks the status line built by TextoEstado and the digit grouping of EnteroAgrupado. Each case
 * pairs a row count and the marked rows' totals with the exact text expected for a given decimal
 * separator.
 */
#include "ventana/texto_estado.h"

#include <gtest/gtest.h>

namespace manifiesto {
namespace {

TotalesRevision Totales(std::int64_t guias, std::int64_t bultos, std::int64_t milesimasKilos,
                        std::int64_t conAvisos) {
    TotalesRevision t;
    t.guias = guias;
    // Both sums are kept in thousandths: a count of packages is scaled here, while kilos arrive
    // already scaled, so -1500 reads as -1,5 kg.
    t.bultos.Sumar(bultos * 1000);
    t.kilos.Sumar(milesimasKilos);
    t.filasConAvisos = conAvisos;
    return t;
}

// Counts and quantities on one line are grouped the same way, by the regional decimal separator.
TEST(TextoEstado, AgrupaCantidadesYCuentasIgualSegunElSeparadorDecimal) {
    // With rows but none marked, the text stops after the two counts; with no rows and no result
    // it is empty.
    const struct {
        const char* decimal;
        int guias;
        TotalesRevision totales;
        const char* resultado;
        const char* esperado;
    } casos[] = {
        {",", 900000, Totales(900000, 17099975, 562950000250, 814290), "",
         "900.000 guías, 900.000 marcadas: 17.099.975 bultos, 562.950.000,25 kg; 814.290 con "
         "avisos"},
        {".", 900000, Totales(900000, 17099975, 562950000250, 814290), "",
         "900,000 guías, 900,000 marcadas: 17,099,975 bultos, 562,950,000.25 kg; 814,290 con "
         "avisos"},
        {",", 1, Totales(1, 1, -1500, 0), "1 guía exportada a las 09:05",
         "1 guía, 1 marcada: 1 bulto, -1,5 kg · 1 guía exportada a las 09:05"},
        {",", 2, Totales(0, 0, 0, 0), "", "2 guías, 0 marcadas"},
        {",", 0, Totales(0, 0, 0, 0), "", ""},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(TextoEstado(c.guias, c.totales, c.decimal, c.resultado), c.esperado);
    }
    EXPECT_EQ(EnteroAgrupado(-1234567, ","), "-1.234.567");
    EXPECT_EQ(EnteroAgrupado(999, "."), "999");
    EXPECT_EQ(EnteroAgrupado(1000, "."), "1,000");
}

}  // namespace
}  // namespace manifiesto
