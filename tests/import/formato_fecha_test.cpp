/*
 * Checks which number formats count as dates, by their code and by their built-in id. Codes go
 * straight to EsCodigoFecha; ids are swept one by one, and then a code given by the workbook is
 * shown to outweigh the id.
 */
#include "import/formato_fecha.h"

#include <gtest/gtest.h>

namespace manifiesto {
namespace {

TEST(FormatoFecha, CodigosPropios) {
    // Date letters inside quotes, after a backslash, _ or *, or in a colour or currency bracket do
    // not count, and the first section decides: 0;dd/mm/yyyy is false. Elapsed times such as [h]
    // do count.
    const std::pair<const char*, bool> casos[] = {
        {"dd/mm/yyyy", true},
        {"YYYY", true},
        {"[$-409]d/m/yyyy;@", true},
        {"hh:mm AM/PM", true},
        {"[h]:mm:ss", true},
        {"[h]", true},
        {"[mm]:ss", true},
        {"[s]", true},
        {"\"day\" yyyy", true},
        {"General", false},
        {"0.00", false},
        {"#,##0", false},
        {"#,##0.00_);[Red](#,##0.00)", false},
        {"\"Kg \"0.00", false},
        {"0\" días\"", false},
        {"0\\d", false},
        {"\\d0", false},
        {"0_s", false},
        {"0*m", false},
        {"[Red]0.00", false},
        {"[$-409]0", false},
        {"[$USD-409] #,##0", false},
        {"0;dd/mm/yyyy", false},
        {"0 \"S", false},
        {"[h", false},
        {"", false},
        {"@", false},
    };
    for (const auto& [codigo, fecha] : casos)
        EXPECT_EQ(EsCodigoFecha(codigo), fecha) << codigo;
}

TEST(FormatoFecha, IdsIntegradosSalvoQueElLibroDeSuCodigo) {
    for (int id = 0; id < 200; ++id) {
        const bool esperado = (id >= 14 && id <= 22) || (id >= 27 && id <= 36) ||
                              (id >= 45 && id <= 47) || (id >= 50 && id <= 58) ||
                              (id >= 71 && id <= 81);
        EXPECT_EQ(EsFormatoFechaIntegrado(id), esperado) << id;
        EXPECT_EQ(EsFormatoFecha(id, std::nullopt), esperado) << id;
    }
    // Id 14 alone is a date, yet the code 0.00 makes it a number; id 2 goes the other way.
    EXPECT_FALSE(EsFormatoFecha(14, std::string_view("0.00")));
    EXPECT_TRUE(EsFormatoFecha(2, std::string_view("d/m")));
}

}  // namespace
}  // namespace manifiesto
