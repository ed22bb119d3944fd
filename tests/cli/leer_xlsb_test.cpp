#include <gtest/gtest.h>

#include <string>

#include "apoyo/directorio_temporal.h"
#include "apoyo/escritor_npm.h"
#include "cli/leer_libro.h"
#include "cli/proceso_hijo.h"

namespace manifiesto {
namespace {

using prueba::DirectorioTemporal;
using prueba::ResultadoHijo;

// A consolidation and its house waybills: texts beyond ASCII, numbers of a few decimals, a
// whole number too large for the format's small integers, a date and a truth value where the
// walk takes them as text.
const std::string kManifiesto = R"({"hojas": [{"nombre": "Manifiesto", "filas": [
  ["MANIFIESTO DE CARGA"], ["VUELO LA 1234"], [], ["PREF", null, null, "GUIA"],
  ["045", null, null, "1234-5675", null, "SCL", null, null, "FARMACIA CENTRAL, MONTEVIDEO", null,
   12, 345.5, "PRODUCTOS FARMACÉUTICOS", "LABORATORIOS ANDRÓMACO", "CL"],
  ["NIL", null, null, "HAWB1", null, null, null, null, "PEÑA Y CÍA", null,
   1.5, 0.0625, "ROPA USADA", "SHIPPER", "AR"],
  ["NIL", null, null, "HAWB2", null, null, null, null, "ELECTRÓNICA POCITOS", null,
   2, "12 kg", {"fecha": "2026-03-04", "formato": "dd/mm/yyyy"}, true, "AR"],
  [],
  ["045", null, null, 98765432, null, "MVD", null, null, "TALVENOR", null,
   40, 1234567.75, "SALMÓN", "AUSTRALES", "UY"]
]}]})";

// A manifest saved as .xlsb gives the rows it gives saved as .xlsx, under a decimal point and a
// decimal comma, its texts in the cells or in a table of shared strings; and so does the
// sample workbook converted to .xlsb.
TEST(ComandoLeer, UnXlsbDaLasFilasDeSuXlsx) {
    if (!prueba::HayEscritorNpm())
        GTEST_SKIP() << prueba::kSinEscritorNpm;
    const DirectorioTemporal dir;
    std::string compartidas = kManifiesto;
    compartidas.replace(compartidas.rfind('}'), 1, R"(, "compartidas": true})");
    for (const auto& [nombre, libro] :
         {std::pair{"manifiesto", kManifiesto}, std::pair{"compartidas", compartidas}}) {
        ASSERT_TRUE(
            prueba::EscribirConNpm("xlsx", dir.Archivo(std::string(nombre) + ".xlsx"), libro));
        ASSERT_TRUE(
            prueba::EscribirConNpm("xlsb", dir.Archivo(std::string(nombre) + ".xlsb"), libro));
    }
    const std::string muestra =
        std::string(MANIFIESTO_FUENTES) + "/samples/manifiesto-ejemplo.xlsx";
    const std::string orden = "node '" + prueba::CarpetaEscritoresNpm() +
                              "/escribir_libro.js' xlsb '" + dir.Archivo("muestra.xlsb") +
                              "' --desde '" + muestra + "'";
    ASSERT_EQ(std::system(orden.c_str()), 0) << orden;
    std::filesystem::copy_file(muestra, dir.Ruta() / "muestra.xlsx");

    for (const char* libro : {"manifiesto", "compartidas", "muestra"}) {
        for (const char* locale : {"C.UTF-8", "es_UY.UTF-8"}) {
            SCOPED_TRACE(std::string(libro) + " " + locale);
            const auto esperado = prueba::LeerLibro(dir, std::string(libro) + ".xlsx", locale);
            ASSERT_EQ(esperado.codigo, 0) << esperado.errores;
            ASSERT_NE(esperado.salida, "");
            const auto leido = prueba::LeerLibro(dir, std::string(libro) + ".xlsb", locale);
            EXPECT_EQ(leido.codigo, 0) << leido.errores;
            EXPECT_EQ(leido.errores, "");
            EXPECT_EQ(leido.salida, esperado.salida);
        }
    }
}

}  // namespace
}  // namespace manifiesto
