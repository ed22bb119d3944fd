/*
 * Checks which number formats count as dates: EsCodigoFecha judges a format code by its text, and
 * EsFormatoFecha judges a format id, where a code given with it decides.
 */
#include "import/xls/formato_fecha.h"

#include <gtest/gtest.h>

namespace manifiesto::xls {
namespace {

TEST(FormatoFechaXls, CodigosPropios) {
    // Date letters do not count when quoted, escaped with \, _ or *, or inside [Red] or [$-409],
    // but elapsed time such as [h] does. In "0;dd/mm" the date stands in the second section, which
    // gives false.
    const struct {
        const char* codigo;
        bool fecha;
    } casos[] = {
        {"dd/mm/yyyy", true}, {"hh:mm", true},         {"General", false}, {"0.00", false},
        {"#,##0", false},     {"0\" días\"", false},   {"\\d0", false},    {"_d0", false},
        {"*d0", false},       {"[Red]0.00", false},    {"[h]", true},      {"[mm]:ss", true},
        {"[$-409]0", false},  {"[$-409]d/m/yy", true}, {"0;dd/mm", false}, {"YYYY", true},
        {"0 \"S", false},     {"[h", false},           {"", false},        {"@", false},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(EsCodigoFecha(c.codigo), c.fecha) << c.codigo;
    }
}

TEST(FormatoFechaXls, IdsIntegradosSinCodigoPropio) {
    for (int id = 0; id < 200; ++id) {
        const bool fecha = (id >= 14 && id <= 22) || (id >= 27 && id <= 36) ||
                           (id >= 45 && id <= 47) || (id >= 50 && id <= 58) ||
                           (id >= 71 && id <= 81);
        EXPECT_EQ(EsFormatoFecha(id, std::nullopt), fecha) << id;
    }
    // A code the workbook gives for the id decides over the built-in list.
    EXPECT_FALSE(EsFormatoFecha(14, std::string_view("0.00")));
    EXPECT_TRUE(EsFormatoFecha(2, std::string_view("d/m")));
}

}  // namespace
}  // namespace manifiesto::xls
