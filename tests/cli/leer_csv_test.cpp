#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "apoyo/directorio_temporal.h"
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

// The workbook saved as text by gnumeric's ssconvert, as a spreadsheet program saves a .csv:
// `opciones` for its text exporter (separator, locale of the numbers, character set).
void GuardarComoCsv(const DirectorioTemporal& dir, const std::string& de, const std::string& a,
                    const std::string& opciones) {
    const std::string orden = "ssconvert --export-type=Gnumeric_stf:stf_assistant -O '" + opciones +
                              "' '" + (dir.Ruta() / de).string() + "' '" +
                              (dir.Ruta() / a).string() + "' >/dev/null 2>&1";
    ASSERT_EQ(std::system(orden.c_str()), 0) << orden;
}

// A consolidation and its house waybills, with numbers of a few decimals, texts that need
// quoting in a .csv (separators, quotes, a line break) and letters beyond ASCII.
const std::vector<std::vector<prueba::CeldaLibro>> kManifiesto{
    {Texto('A', "045"), Texto('D', "1234-5675"), Texto('F', "SCL"),
     Texto('I', "FARMACIA CENTRAL, MONTEVIDEO"), Numero('K', 12), Numero('L', 345.5),
     Texto('M', "PRODUCTOS FARMACÉUTICOS; FRÍO"), Texto('N', "LABORATORIOS \"ANDRÓMACO\""),
     Texto('O', "CL")},
    {Texto('A', "999"), Texto('D', "11112222"), Texto('F', "PUQ"), Texto('I', "VARIOS"),
     Numero('K', 3), Numero('L', 52.25), Texto('M', "CONSOLIDATION"), Texto('N', "LAN CARGO"),
     Texto('O', "CL")},
    {Texto('A', "NIL"), Texto('D', "HAWB1"), Texto('I', "PEÑA Y CÍA"), Numero('K', 1.5),
     Numero('L', 0.0625), Texto('M', "ROPA\nUSADA"), Texto('N', "SHIPPER"), Texto('O', "AR")},
    {Texto('A', "NIL"), Texto('D', "HAWB2"), Texto('I', "ELECTRÓNICA POCITOS"), Numero('K', 2),
     Texto('L', "12 kg"), Texto('M', "EQUIPOS"), Texto('N', "FALABELLA"), Texto('O', "AR")},
    {},
    {Texto('A', "045"), Texto('D', "9876 5432"), Texto('F', "MVD"), Texto('I', "TALVENOR"),
     Numero('K', 40), Numero('L', 1234567.75), Texto('M', "SALMÓN"), Texto('N', "AUSTRALES"),
     Texto('O', "UY")},
};

// A manifest saved as .csv from the spreadsheet program gives the rows its workbook gives:
// with commas under a decimal point, with semicolons and decimal commas under Uruguay's
// settings, in UTF-8 and in Windows-1252.
TEST(ComandoLeer, UnCsvDaLasFilasDeSuLibro) {
    if (!prueba::HaySsconvert())
        GTEST_SKIP() << prueba::kSinSsconvert;
    const DirectorioTemporal dir;
    prueba::EscribirLibroXlsx(dir.Ruta() / "manifiesto.xlsx", kManifiesto);
    std::filesystem::copy_file(std::string(MANIFIESTO_FUENTES) + "/samples/manifiesto-ejemplo.xlsx",
                               dir.Ruta() / "muestra.xlsx");
    const struct {
        const char* nombre;
        const char* opciones;
        const char* locale;
    } casos[] = {
        {"coma.csv", "separator=, locale=C charset=UTF-8", "C.UTF-8"},
        {"punto-y-coma.csv", "separator=; locale=es_UY.UTF-8 charset=UTF-8", "es_UY.UTF-8"},
        {"ansi.csv", "separator=, locale=C charset=WINDOWS-1252", "C.UTF-8"},
        {"ansi-uy.txt", "separator=; locale=es_UY.UTF-8 charset=WINDOWS-1252", "es_UY.UTF-8"},
    };
    for (const char* libro : {"manifiesto", "muestra"}) {
        for (const auto& c : casos) {
            SCOPED_TRACE(std::string(libro) + " " + c.nombre);
            const std::string csv = std::string(libro) + "-" + c.nombre;
            GuardarComoCsv(dir, std::string(libro) + ".xlsx", csv, c.opciones);
            const auto esperado = prueba::LeerLibro(dir, std::string(libro) + ".xlsx", c.locale);
            ASSERT_EQ(esperado.codigo, 0) << esperado.errores;
            ASSERT_NE(esperado.salida, "");
            const auto leido = prueba::LeerLibro(dir, csv, c.locale);
            EXPECT_EQ(leido.codigo, 0) << leido.errores;
            EXPECT_EQ(leido.errores, "");
            EXPECT_EQ(leido.salida, esperado.salida) << dir.Leer(csv);
        }
    }
}

}  // namespace
}  // namespace manifiesto
