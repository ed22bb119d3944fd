#include <gtest/gtest.h>

#include "import/xlsx/fecha_iso.h"
#include "import/xlsx/referencia_celda.h"
#include "import/xlsx/relaciones.h"

namespace manifiesto::xlsx {
namespace {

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
