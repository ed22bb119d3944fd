/*
 * Builds the workbook, styles and shared strings parts of an .xlsb as raw records in memory and
 * checks what each part's reader makes of them. Each test joins its records into a string and
 * wraps it in a PartePrueba, which hands it out at most 7 bytes at a time, so records also get cut
 * across reads. No zip or file on disk is involved.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/error.h"
#include "import/xlsb/cadenas_xlsb.h"
#include "import/xlsb/estilos_xlsb.h"
#include "import/xlsb/libro_xlsb.h"
#include "registros_prueba.h"

namespace manifiesto {
namespace {

using namespace prueba::xlsb;

// The workbook's sheets in order by relationship id, chart sheets among them, and its date
// system.
TEST(PartesXlsb, Libro) {
    // The literal is split after \xE1 because the f of "fico" is a hex digit and would be taken
    // into the escape. The ids run rId3, rId1, so sorting by id would fail the test.
    const std::string hojas = Registro(0x9C, U32(0) + U32(1) + Ancho("rId3") +
                                                 Ancho("Gr\xE1"
                                                       "fico")) +
                              Registro(0x9C, U32(1) + U32(2) + Ancho("rId1") + Ancho("Manifiesto"));
    for (const bool fecha1904 : {false, true}) {
        // The flags are 8, not 0, when the system is 1900: only the lowest bit may select 1904.
        PartePrueba parte(Registro(0x83) + Registro(0x99, U32(fecha1904 ? 1 : 8) + U32(0)) +
                          Registro(0x8F) + hojas + Registro(0x90) + Registro(0x84));
        const auto libro = xlsb::LeerLibro(parte);
        EXPECT_EQ(libro.fecha1904, fecha1904);
        ASSERT_EQ(libro.hojas.size(), 2u);
        EXPECT_EQ(libro.hojas[0].id, "rId3");
        EXPECT_EQ(libro.hojas[0].nombre,
                  "Gr\xC3\xA1"
                  "fico");
        EXPECT_EQ(libro.hojas[1].id, "rId1");
    }
}

// A cell format shows dates by the workbook's own code for its number format, else by the
// built-in ids; the formats of cell styles, listed before the cells', are not the cells'.
TEST(PartesXlsb, EstilosDeFecha) {
    // The number format id sits at bytes 2 and 3, low byte first, in 16 bytes of data.
    const auto xf = [](std::uint16_t formato) {
        return Registro(0x2F, std::string(2, '\0') + static_cast<char>(formato & 0xFF) +
                                  static_cast<char>(formato >> 8) + std::string(12, '\0'));
    };
    const auto formato = [](std::uint16_t id, std::string_view codigo) {
        return Registro(
            0x2C,
            std::string{static_cast<char>(id & 0xFF), static_cast<char>(id >> 8)} + Ancho(codigo));
    };
    // Id 14 is a built-in date, but the code "0.0" given here overrides it; 22 has no code and
    // stays a date. Counting the three style formats would give eight entries, not five.
    PartePrueba parte(Registro(0x116) + Registro(0x267) + formato(164, "dd/mm/yyyy") +
                      formato(165, "#,##0.00") + formato(14, "0.0") + Registro(0x268) +
                      Registro(0x272) + xf(164) + xf(164) + xf(164) + Registro(0x273) +
                      Registro(0x269) + xf(0) + xf(164) + xf(165) + xf(22) + xf(14) +
                      Registro(0x26A) + Registro(0x117));
    EXPECT_EQ(xlsb::LeerEstilosDeFecha(parte),
              (std::vector<bool>{false, true, false, true, false}));
}

// Shared strings: of a rich string its text alone, cut at a NUL; the table's caps hold.
TEST(PartesXlsb, CadenasCompartidas) {
    const std::string cadenas =
        Registro(0x9F, U32(9) + U32(3)) + Registro(0x13, std::string(1, '\0') + Ancho("SCL")) +
        Registro(0x13, "\x01" +
                           Ancho("R\xCD"
                                 "O") +
                           U32(1) + U32(0)) +
        Registro(0x13, std::string(1, '\0') + Ancho(std::string("a\0b", 3))) + Registro(0xA0);
    PartePrueba parte(cadenas);
    TablaTextos tabla;
    xlsb::LeerCadenasCompartidas(parte, tabla);
    ASSERT_EQ(tabla.Cantidad(), 3u);
    EXPECT_EQ(tabla.Texto(0), "SCL");
    EXPECT_EQ(tabla.Texto(1), "R\xC3\x8DO");
    EXPECT_EQ(tabla.Texto(2), "a");

    // The third string breaks the first cap. "SCL" and "RÍO" already take 7 bytes in UTF-8, over
    // the second cap of 4, which the message shows as 0 MiB.
    const struct {
        LimitesTablaTextos limites;
        const char* razon;
    } casos[] = {
        {{2, 1 << 20}, "la tabla de cadenas compartidas tiene más de 2 cadenas"},
        {{100, 4}, "la tabla de cadenas compartidas tiene más de 0 MiB de texto"},
    };
    for (const auto& c : casos) {
        // A part is read once and cannot rewind, so each case needs its own.
        PartePrueba otra(cadenas);
        TablaTextos pequena(c.limites);
        try {
            xlsb::LeerCadenasCompartidas(otra, pequena);
            ADD_FAILURE() << "se leyó";
        } catch (const Error& e) {
            EXPECT_STREQ(e.what(), c.razon);
        }
    }
}

}  // namespace
}  // namespace manifiesto
