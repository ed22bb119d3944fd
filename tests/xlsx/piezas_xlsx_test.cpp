/*
 * Checks three parsers of workbook text against tables of inputs: relationship targets, cell
 * references and ISO dates. The tests share no state; a reference or date that does not parse must
 * give an empty result.
 */
#include <gtest/gtest.h>

#include "import/xlsx/fecha_iso.h"
#include "import/xlsx/referencia_celda.h"
#include "import/xlsx/relaciones.h"

namespace manifiesto::xlsx {
namespace {

// A target starts from its origin's folder, or from the root after a leading slash. Each ".."
// beyond the root is dropped, so four of them from xl/ still end at the root.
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
    struct Caso {
        const char* texto;
        std::uint32_t fila;
        std::uint32_t columna;
    };
    // Letters count in base 26 with A as 1, in either case: Zz is 26 * 26 + 26 = 702.
    for (const auto& [texto, fila, columna] :
         {Caso{"A1", 1, 1}, Caso{"o5", 5, 15}, Caso{"AB123", 123, 28}, Caso{"ab123", 123, 28},
          Caso{"Zz9", 9, 702}, Caso{"D05", 5, 4}, Caso{"XFD1048576", 1048576, 16384}}) {
        const auto leida = LeerReferencia(texto);
        ASSERT_TRUE(leida.has_value()) << texto;
        EXPECT_EQ(leida->fila, fila) << texto;
        EXPECT_EQ(leida->columna, columna) << texto;
    }
    // XFE and row 1048577 are one past the limits; @, [, ` and { are the ASCII neighbours of the
    // letters.
    for (const char* mala : {"", "A", "5", "XFE1", "A1048577", "A0", "AAAA1", "$A$1", "A1B",
                             "A99999999999", "A00000001", "@1", "[1", "`1", "{1", "A 1"}) {
        EXPECT_FALSE(LeerReferencia(mala).has_value()) << mala;
    }
}

// This system counts a 29 February 1900 that never existed, so 1 March is 31 + 29 + 1 = 61.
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
