#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "apoyo/directorio_temporal.h"
#include "apoyo/escritor_npm.h"
#include "apoyo/ssconvert.h"
#include "cli/leer_libro.h"
#include "cli/libro_escrito.h"
#include "cli/proceso_hijo.h"

namespace manifiesto {
namespace {

using prueba::DirectorioTemporal;
using prueba::Numero;
using prueba::ResultadoHijo;
using prueba::Texto;

// `leer` on the OpenDocument form gives what it gives on the .xlsx, under both settings.
void ExpectMismaLectura(const DirectorioTemporal& dir, const std::string& ods,
                        const std::string& xlsx) {
    for (const char* locale : {"C.UTF-8", "es_UY.UTF-8"}) {
        SCOPED_TRACE(ods + " " + locale);
        const auto esperado = prueba::LeerLibro(dir, xlsx, locale);
        ASSERT_EQ(esperado.codigo, 0) << esperado.errores;
        ASSERT_NE(esperado.salida, "");
        const auto leido = prueba::LeerLibro(dir, ods, locale);
        EXPECT_EQ(leido.codigo, 0) << leido.errores;
        EXPECT_EQ(leido.errores, "");
        EXPECT_EQ(leido.salida, esperado.salida);
    }
}

// A consolidation and its house waybills, with numbers of a few decimals, texts with
// separators, quotes, a line break and letters beyond ASCII.
const std::vector<std::vector<prueba::CeldaLibro>> kManifiesto{
    {Texto('A', "045"), Texto('D', "1234-5675"), Texto('F', "SCL"),
     Texto('I', "FARMACIA CENTRAL, MONTEVIDEO"), Numero('K', 12), Numero('L', 345.5),
     Texto('M', "PRODUCTOS FARMACÉUTICOS; FRÍO"), Texto('N', "LABORATORIOS \"ANDRÓMACO\""),
     Texto('O', "CL")},
    {Texto('A', "999"), Texto('D', "11112222"), Texto('F', "PUQ"), Texto('I', "VARIOS"),
     Numero('K', 3), Numero('L', 52.25), Texto('M', "CONSOLIDATION"), Texto('N', "LAN CARGO"),
     Texto('O', "CL")},
    {Texto('A', "NIL"), Texto('D', "HAWB1"), Texto('I', "PEÑA  Y CÍA"), Numero('K', 1.5),
     Numero('L', 0.0625), Texto('M', "ROPA\nUSADA"), Texto('N', " SHIPPER"), Texto('O', "AR")},
    {Texto('A', "NIL"), Texto('D', "HAWB2"), Texto('I', "ELECTRÓNICA POCITOS"), Numero('K', 2),
     Texto('L', "12 kg"), Texto('M', "EQUIPOS"), Texto('N', "FALABELLA"), Texto('O', "AR")},
    {},
    {Texto('A', "045"), Texto('D', "9876 5432"), Texto('F', "MVD"), Texto('I', "TALVENOR"),
     Numero('K', 40), Numero('L', 1234567.75), Texto('M', "SALMÓN"), Texto('N', "AUSTRALES"),
     Texto('O', "UY")},
};

// A manifest saved as .ods by gnumeric gives the rows of its workbook: one written with
// libxlsxwriter, and the sample.
TEST(ComandoLeer, UnOdsDaLasFilasDeSuLibro) {
    if (!prueba::HaySsconvert())
        GTEST_SKIP() << prueba::kSinSsconvert;
    const DirectorioTemporal dir;
    prueba::EscribirLibroXlsx(dir.Ruta() / "manifiesto.xlsx", kManifiesto);
    std::filesystem::copy_file(std::string(MANIFIESTO_FUENTES) + "/samples/manifiesto-ejemplo.xlsx",
                               dir.Ruta() / "muestra.xlsx");
    for (const std::string libro : {"manifiesto", "muestra"}) {
        const std::string orden = "ssconvert --export-type=Gnumeric_OpenCalc:odf '" +
                                  dir.Archivo(libro + ".xlsx") + "' '" +
                                  dir.Archivo(libro + ".ods") + "' >/dev/null 2>&1";
        ASSERT_EQ(std::system(orden.c_str()), 0) << orden;
        ExpectMismaLectura(dir, libro + ".ods", libro + ".xlsx");
    }
}

// SheetJS's .ods and .fods of the same rows read as its .xlsx. SheetJS writes a date into an
// OpenDocument sheet as the bare serial number, with no date style, so the rows here hold none.
TEST(ComandoLeer, UnOdsDeSheetJsDaLasFilasDeSuXlsx) {
    if (!prueba::HayEscritorNpm())
        GTEST_SKIP() << prueba::kSinEscritorNpm;
    const std::string filas = R"([
      ["MANIFIESTO DE CARGA"], null, null, null,
      ["045", null, null, "1234-5675", null, "SCL", null, null, "FARMACIA  CENTRAL", null, 12,
       345.5, "PRODUCTOS\nFARMACÉUTICOS", "LAB \"ANDRÓMACO\"", "CL"],
      ["NIL", null, null, "HAWB1", null, "PUQ", null, null, " PEÑA\tY CÍA", null, 1.5, 0.0625,
       "ROPA", "SHIPPER", true],
      ["NIL", null, null, 11112222, null, "PUQ", null, null, "VARIOS", null, 3, "12 kg",
       "CONSOLIDATION", "LAN", false]
    ])";
    const DirectorioTemporal dir;
    ASSERT_TRUE(prueba::EscribirConNpm("xlsx", dir.Archivo("libro.xlsx"), filas));
    for (const char* formato : {"ods", "fods"}) {
        const std::string libro = std::string("libro.") + formato;
        ASSERT_TRUE(prueba::EscribirConNpm(formato, dir.Archivo(libro), filas));
        ExpectMismaLectura(dir, libro, "libro.xlsx");
    }
}

}  // namespace
}  // namespace manifiesto
