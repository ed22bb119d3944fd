#include <gtest/gtest.h>

#include "import/xlsx/fecha_iso.h"
#include "import/xlsx/formato_fecha.h"
#include "import/xlsx/referencia_celda.h"
#include "import/xlsx/relaciones.h"

namespace manifiesto::xlsx {
namespace {

TEST(FormatoFecha, CodigosPropios) {
    const std::pair<const char*, bool> casos[] = {
        {"dd/mm/yyyy", true},
        {"[$-409]d/m/yyyy;@", true},
        {"hh:mm AM/PM", true},
        {"[h]:mm:ss", true},
        {"[mm]:ss", true},
        {"[s]", true},
        {"General", false},
        {"0.00", false},
        {"#,##0.00_);[Red](#,##0.00)", false},
        {"\"Kg \"0.00", false},
        {"0\\d", false},
        {"0_s", false},
        {"0*m", false},
        {"[Red]0.00", false},
        {"0;dd/mm/yyyy", false},
        {"[$USD-409] #,##0", false},
        {"@", false},
        {"\"day\" yyyy", true},
    };
    for (const auto& [codigo, fecha] : casos)
        EXPECT_EQ(EsCodigoFecha(codigo), fecha) << codigo;
}

TEST(FormatoFecha, IdsIntegrados) {
    for (int id = 0; id < 200; ++id) {
        const bool esperado = (id >= 14 && id <= 22) || (id >= 27 && id <= 36) ||
                              (id >= 45 && id <= 47) || (id >= 50 && id <= 58) ||
                              (id >= 71 && id <= 81);
        EXPECT_EQ(EsFormatoFechaIntegrado(id), esperado) << id;
    }
}

TEST(Relaciones, DestinosDentroDelArchivo) {
    const std::tuple<const char*, const char*, const char*> casos[] = {
        {"", "xl/workbook.xml", "xl/workbook.xml"},
        {"", "/xl/workbook.xml", "xl/workbook.xml"},
        {"xl/workbook.xml", "worksheets/sheet1.xml", "xl/worksheets/sheet1.xml"},
        {"xl/workbook.xml", "/xl/worksheets/sheet1.xml", "xl/worksheets/sheet1.xml"},
        {"xl/workbook.xml", "../../../../etc/passwd", "etc/passwd"},
        {"xl/workbook.xml", "./hojas/../hojas/h%201.xml", "xl/hojas/h 1.xml"},
        {"xl/workbook.xml", "worksheets\\sheet1.xml", "xl/worksheets/sheet1.xml"},
    };
    for (const auto& [origen, destino, parte] : casos) {
        EXPECT_EQ(ResolverDestino(origen, destino), parte) << destino;
    }
    EXPECT_TRUE(
        TipoEs("http://purl.oclc.org/ooxml/officeDocument/relationships/worksheet", "worksheet"));
    EXPECT_FALSE(TipoEs("http://x/relationships/chartsheet", "worksheet"));
}

TEST(ReferenciaCelda, DentroDeA1aXFD1048576) {
    EXPECT_EQ(LeerReferencia("A1")->columna, 1u);
    EXPECT_EQ(LeerReferencia("XFD1048576")->fila, 1048576u);
    EXPECT_EQ(LeerReferencia("XFD1048576")->columna, 16384u);
    EXPECT_EQ(LeerReferencia("o5")->columna, 15u);
    for (const char* mala :
         {"", "A", "5", "XFE1", "A1048577", "A0", "AAAA1", "$A$1", "A1B", "A99999999999"}) {
        EXPECT_FALSE(LeerReferencia(mala).has_value()) << mala;
    }
}

TEST(FechaIso, SerialDelSistema1900) {
    EXPECT_DOUBLE_EQ(*SerialDeFechaIso("2025-12-09"), 46000);
    EXPECT_DOUBLE_EQ(*SerialDeFechaIso("2025-12-09T18:00:00"), 46000.75);
    EXPECT_DOUBLE_EQ(*SerialDeFechaIso("2025-12-09T18:00:00.000Z"), 46000.75);
    EXPECT_DOUBLE_EQ(*SerialDeFechaIso("1900-01-01"), 1);
    EXPECT_DOUBLE_EQ(*SerialDeFechaIso("1900-03-01"), 61);
    EXPECT_DOUBLE_EQ(*SerialDeFechaIso("12:00:00"), 0.5);
    for (const char* mala : {"", "2025-13-01", "2025-02-29", "09/12/2025", "2025-12-09X"}) {
        EXPECT_FALSE(SerialDeFechaIso(mala).has_value()) << mala;
    }
}

}  // namespace
}  // namespace manifiesto::xlsx
