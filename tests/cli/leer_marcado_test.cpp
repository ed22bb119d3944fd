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

// A consolidation and its house waybills, with numbers of a few decimals, texts with the
// characters markup escapes, and letters beyond ASCII.
const std::vector<std::vector<prueba::CeldaLibro>> kManifiesto{
    {Texto('A', "045"), Texto('D', "1234-5675"), Texto('F', "SCL"),
     Texto('I', "FARMACIA CENTRAL & CÍA"), Numero('K', 12), Numero('L', 345.5),
     Texto('M', "PRODUCTOS <FARMACÉUTICOS>; FRÍO"), Texto('N', "LABORATORIOS \"ANDRÓMACO\""),
     Texto('O', "CL")},
    {Texto('A', "999"), Texto('D', "11112222"), Texto('F', "PUQ"), Texto('I', "VARIOS"),
     Numero('K', 3), Numero('L', 52.25), Texto('M', "CONSOLIDATION"), Texto('N', "LAN CARGO"),
     Texto('O', "CL")},
    {Texto('A', "NIL"), Texto('D', "HAWB1"), Texto('I', "PEÑA Y CÍA"), Numero('K', 1.5),
     Numero('L', 0.0625), Texto('M', "ROPA USADA"), Texto('N', "SHIPPER"), Texto('O', "AR")},
    {},
    {Texto('A', "045"), Texto('D', "9876 5432"), Texto('F', "MVD"), Texto('I', "TALVENOR"),
     Numero('K', 40), Numero('L', 4567.75), Texto('M', "SALMÓN"), Texto('N', "AUSTRALES"),
     Texto('O', "UY")},
};

// A manifest saved as a web page by gnumeric's ssconvert, in HTML 4 and in XHTML, gives the rows
// its workbook gives, under a decimal point and under Uruguay's decimal comma (ssconvert writes
// the numbers as the locale shows them, as a spreadsheet program saving a page does). A page
// holds what the cells show, so the numbers here are short enough to show whole: ssconvert
// writes 1234567.75 in a general format as "1234568", and that is what the page says.
TEST(ComandoLeer, UnaPaginaWebDaLasFilasDeSuLibro) {
    if (!prueba::HaySsconvert())
        GTEST_SKIP() << prueba::kSinSsconvert;
    const DirectorioTemporal dir;
    prueba::EscribirLibroXlsx(dir.Ruta() / "manifiesto.xlsx", kManifiesto);
    std::filesystem::copy_file(std::string(MANIFIESTO_FUENTES) + "/samples/manifiesto-ejemplo.xlsx",
                               dir.Ruta() / "muestra.xlsx");
    for (const char* libro : {"manifiesto", "muestra"}) {
        for (const char* tipo : {"html40", "xhtml"}) {
            for (const char* locale : {"C.UTF-8", "es_UY.UTF-8"}) {
                SCOPED_TRACE(std::string(libro) + " " + tipo + " " + locale);
                const std::string pagina = std::string(libro) + "-" + tipo + "-" + locale + ".xls";
                const std::string orden = "LC_ALL=" + std::string(locale) +
                                          " ssconvert --export-type=Gnumeric_html:" + tipo + " '" +
                                          (dir.Ruta() / (std::string(libro) + ".xlsx")).string() +
                                          "' '" + (dir.Ruta() / pagina).string() +
                                          "' >/dev/null 2>&1";
                ASSERT_EQ(std::system(orden.c_str()), 0) << orden;
                const auto esperado = prueba::LeerLibro(dir, std::string(libro) + ".xlsx", locale);
                ASSERT_EQ(esperado.codigo, 0) << esperado.errores;
                ASSERT_NE(esperado.salida, "");
                const auto leido = prueba::LeerLibro(dir, pagina, locale);
                EXPECT_EQ(leido.codigo, 0) << leido.errores;
                EXPECT_EQ(leido.errores, "");
                EXPECT_EQ(leido.salida, esperado.salida) << dir.Leer(pagina);
            }
        }
    }
}

// The same book written by SheetJS as .xlsx, as XML Spreadsheet 2003 and as a web page. The
// XML workbook keeps everything the .xlsx does, a date's format and a boolean among it. A page
// keeps only the text each cell shows: a date reads as the page writes it, not in the regional
// short date (here "04/03/2026" where the .xlsx gives "03/04/26"), so the page's book has none.
TEST(ComandoLeer, UnLibroXml2003OUnaPaginaDeSheetJsDaLasFilasDeSuXlsx) {
    if (!prueba::HayEscritorNpm())
        GTEST_SKIP() << prueba::kSinEscritorNpm;
    const DirectorioTemporal dir;
    const std::string filas = R"(
        ["MANIFIESTO DE CARGA"], null, null, null,
        ["045", null, null, "1234-5675", null, "SCL", null, null, "FARMACIA & CÍA <MVD>",
         null, 12, 345.5, "PRODUCTOS FARMACÉUTICOS", "LABORATORIOS \"ANDRÓMACO\"", "CL"],
        ["NIL", null, null, "HAWB1", null, null, null, null, "PEÑA Y CÍA", null, 1.5,
         {"n": 1234.5, "formato": "#,##0.00"}, "ROPA USADA", "0045", "AR"],
        null,
        ["045", null, null, "9876 5432", null, "MVD", null, null, "TALVENOR", null, 40,
         0.0625, "SALMÓN", "AUSTRALES", "UY"])";
    const std::string conFecha = "[" + filas + R"(,
        ["NIL", null, null, "HAWB2", null, {"fecha": "2026-03-04", "formato": "dd/mm/yyyy"},
         null, null, true, null, 2, 3.5, "EQUIPOS", "FALABELLA", "AR"]])";
    ASSERT_TRUE(prueba::EscribirConNpm("xlsx", dir.Archivo("fecha.xlsx"), conFecha));
    ASSERT_TRUE(prueba::EscribirConNpm("xlml", dir.Archivo("fecha.xml"), conFecha));
    ASSERT_TRUE(prueba::EscribirConNpm("xlsx", dir.Archivo("texto.xlsx"), "[" + filas + "]"));
    ASSERT_TRUE(prueba::EscribirConNpm("html", dir.Archivo("texto.xls"), "[" + filas + "]"));
    for (const auto& [libro, referencia] :
         {std::pair{"fecha.xml", "fecha.xlsx"}, std::pair{"texto.xls", "texto.xlsx"}}) {
        SCOPED_TRACE(libro);
        const auto esperado = prueba::LeerLibro(dir, referencia, "C.UTF-8");
        ASSERT_EQ(esperado.codigo, 0) << esperado.errores;
        ASSERT_NE(esperado.salida, "");
        const auto leido = prueba::LeerLibro(dir, libro, "C.UTF-8");
        EXPECT_EQ(leido.codigo, 0) << leido.errores;
        EXPECT_EQ(leido.errores, "");
        EXPECT_EQ(leido.salida, esperado.salida) << dir.Leer(libro);
    }
}

}  // namespace
}  // namespace manifiesto
