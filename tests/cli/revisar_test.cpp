/*
 * Runs the program's `revisar` command as a child process and compares its exit status, standard
 * output and standard error with the texts expected. Each test makes a temporary directory that
 * serves as the child's working directory, so a workbook written there is passed by its bare name.
 * The tests cover a manifest with findings under two locales, one without findings, books that
 * can't be read, and wrong or help command lines. Status 0 goes with a result on standard output,
 * 1 with a failed read and 2 with wrong usage.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "apoyo/directorio_temporal.h"
#include "cli/libro_escrito.h"
#include "cli/proceso_hijo.h"
#include "xlsx/libro_prueba.h"

namespace manifiesto {
namespace {

using prueba::DirectorioTemporal;
using prueba::EjecutarPrograma;
using prueba::Numero;
using prueba::ResultadoHijo;
using prueba::Texto;

// LC_ALL outranks LANG and the other LC_ variables, so replacing it keeps the locale of whoever
// runs the tests from reaching the child. On Linux the directory must exist and be writable, as
// the child's output is collected in files there.
ResultadoHijo Revisar(const DirectorioTemporal& dir, const std::vector<std::string>& argumentos,
                      const std::string& locale = "C.UTF-8") {
    // The command word comes first here because EjecutarPrograma puts the program itself in front
    // of the arguments.
    std::vector<std::string> todos{"revisar"};
    todos.insert(todos.end(), argumentos.begin(), argumentos.end());
    return EjecutarPrograma(MANIFIESTO_CLI, todos, {"LC_ALL=" + locale, "LANG=" + locale},
                            dir.Ruta());
}

// Weights and counts are numbers in the workbook, so the reader writes them with the locale's
// decimal separator; the checks read them back with it.
//   04512345674: 1234567 = 7 * 176366 + 5, so the serial should end in 5.
//   99911112222: 1111222 = 7 * 158746 + 0, so the serial should end in 0.
const std::vector<std::vector<prueba::CeldaLibro>> kManifiesto{
    {Texto('A', "045"), Texto('D', "1234-5674"), Texto('F', "SCL"), Texto('I', "IMPORTADORA"),
     Numero('K', 12), Numero('L', 345.5), Texto('M', "REPUESTOS"), Texto('N', "ANDINA"),
     Texto('O', "CL")},
    {Texto('A', "999"), Texto('D', "11112222"), Texto('M', "CONSOLIDATION")},
    {Texto('A', "NIL"), Texto('D', "HAWB1"), Numero('K', 1.5), Numero('L', 0.0625),
     Texto('M', "ROPA"), Texto('N', "SHIPPER"), Texto('O', "AR")},
    {Texto('A', "045-"), Texto('D', "12345674"), Texto('I', "X"), Numero('K', 2), Numero('L', 10),
     Texto('M', "ROPA"), Texto('N', "Y")},
    {Texto('A', "NIL"), Texto('D', "H2"), Texto('I', "X"), Numero('K', 1), Texto('L', "12 \"kg\""),
     Texto('M', "ROPA"), Texto('N', "Y")},
};

// Findings come in row order and the totals last. Rows count from the first one in kManifiesto as
// 0, the 999 consolidation being 1 in that count but having no line here: its wrong digit is told
// on its house waybill HAWB1.
const std::string kAvisos =
    "{\"awb\": \"04512345674\", \"fila\": 1, \"tipo\": \"digito-control-guia\", \"texto\": "
    "\"Dígito de control incorrecto en la guía: debería terminar en 5, no en 4\"}\n"
    "{\"awb\": \"04512345674\", \"fila\": 1, \"tipo\": \"guia-repetida\", \"texto\": "
    "\"Guía repetida: también en la fila 3\"}\n"
    "{\"awb\": \"HAWB1\", \"fila\": 2, \"tipo\": \"digito-control-master\", \"texto\": "
    "\"Dígito de control incorrecto en el Master: debería terminar en 0, no en 2\"}\n"
    "{\"awb\": \"HAWB1\", \"fila\": 2, \"tipo\": \"consignatario-vacio\", \"texto\": "
    "\"Falta el consignatario\"}\n"
    "{\"awb\": \"HAWB1\", \"fila\": 2, \"tipo\": \"bultos-no-entero\", \"texto\": "
    "\"Bultos no es un número entero: se enviará 1.500\"}\n"
    "{\"awb\": \"045-12345674\", \"fila\": 3, \"tipo\": \"digito-control-guia\", \"texto\": "
    "\"Dígito de control incorrecto en la guía: debería terminar en 5, no en 4\"}\n"
    "{\"awb\": \"045-12345674\", \"fila\": 3, \"tipo\": \"guia-repetida\", \"texto\": "
    "\"Guía repetida: también en la fila 1\"}\n"
    "{\"awb\": \"H2\", \"fila\": 4, \"tipo\": \"digito-control-master\", \"texto\": "
    "\"Dígito de control incorrecto en el Master: debería terminar en 5, no en 4\"}\n"
    "{\"awb\": \"H2\", \"fila\": 4, \"tipo\": \"kilos-ilegible\", \"texto\": "
    "\"Kilos no es un número: «12 \\\"kg\\\"»\"}\n"
    // 12 + 1.5 + 2 + 1 pieces; 345.5 + 0.063 + 10 kilograms, the unreadable weight left out.
    "{\"guias\": 4, \"bultos\": 16.500, \"kilos\": 355.563, \"bultos_sin_sumar\": 0, "
    "\"kilos_sin_sumar\": 1, \"filas_con_avisos\": 4}\n";

// One workbook is read under both locales and held to the same text, so a decimal comma may affect
// neither the parsing of 345.5 nor the way the totals are written.
TEST(ComandoRevisar, AvisosYTotalesConPuntoYConComaDecimal) {
    DirectorioTemporal dir;
    prueba::EscribirLibroXlsx(dir.Ruta() / "manifiesto.xlsx", kManifiesto);
    for (const char* locale : {"C.UTF-8", "es_UY.UTF-8"}) {
        const auto r = Revisar(dir, {"manifiesto.xlsx"}, locale);
        EXPECT_EQ(r.codigo, 0) << locale << r.errores;
        EXPECT_EQ(r.errores, "") << locale;
        EXPECT_EQ(r.salida, kAvisos) << locale;
    }
}

TEST(ComandoRevisar, SinAvisosSoloLosTotales) {
    const DirectorioTemporal dir;
    // The sample is named from the source tree because the child runs in the temporary directory,
    // where a relative path would be looked up.
    const auto r =
        Revisar(dir, {std::string(MANIFIESTO_FUENTES) + "/samples/manifiesto-ejemplo.xlsx"});
    EXPECT_EQ(r.codigo, 0) << r.errores;
    // The whole output is compared, so a single finding ahead of the totals would fail the test.
    EXPECT_EQ(r.salida,
              "{\"guias\": 5, \"bultos\": 56.000, \"kilos\": 1218.250, \"bultos_sin_sumar\": 0, "
              "\"kilos_sin_sumar\": 0, \"filas_con_avisos\": 0}\n");
}

TEST(ComandoRevisar, ErrorDeLecturaSinSalida) {
    DirectorioTemporal dir;
    // The read stops at the house row's consignee, an error value: totals of the first row
    // alone would pass for the manifest's, so nothing is shown.
    prueba::EscribirZip(
        dir.Ruta() / "roto.xlsx",
        prueba::LibroMinimo("<row r=\"5\"><c r=\"D5\"><v>1</v></c></row>"
                            "<row r=\"6\"><c r=\"A6\" t=\"inlineStr\"><is><t>NIL</t></is></c>"
                            "<c r=\"D6\"><v>2</v></c><c r=\"I6\" t=\"e\"><v>#N/A</v></c></row>"));
    // Row 5 is read without trouble before I6 stops the read, which makes the empty output a real
    // check: anything printed row by row would show up here.
    const auto roto = Revisar(dir, {"roto.xlsx"});
    EXPECT_EQ(roto.codigo, 1);
    EXPECT_EQ(roto.salida, "");
    EXPECT_EQ(roto.errores,
              "Could not convert variant of type (Dispatch) into type (OleStr)\n"
              "Hoja M, celda I6\n");

    const auto falta = Revisar(dir, {"/no/existe/manifiesto.xlsx"});
    EXPECT_EQ(falta.codigo, 1);
    EXPECT_EQ(falta.salida, "");
    EXPECT_EQ(falta.errores,
              "No se pudo leer el libro «/no/existe/manifiesto.xlsx»: el archivo no existe\n");
}

TEST(ComandoRevisar, LineaDeComandosIncorrectaOAyuda) {
    const DirectorioTemporal dir;
    // The first list spells out its type because the braced lists after it give the compiler
    // nothing to deduce one from. The cases are no book, two books and an unknown option.
    for (const std::vector<std::string>& argumentos :
         {std::vector<std::string>{}, {"a.xlsx", "b.xlsx"}, {"--todas", "a.xlsx"}}) {
        const auto r = Revisar(dir, argumentos);
        EXPECT_EQ(r.codigo, 2) << argumentos.size();
        EXPECT_EQ(r.salida, "");
        EXPECT_TRUE(
            r.errores.starts_with("Uso: manifiesto-cli revisar LIBRO [--clave CONTRASEÑA]\n"))
            << r.errores;
    }
    // Help that was asked for is a result: the same usage line, but on standard output and with
    // status 0.
    const auto ayuda = Revisar(dir, {"--help"});
    EXPECT_EQ(ayuda.codigo, 0);
    EXPECT_TRUE(
        ayuda.salida.starts_with("Uso: manifiesto-cli revisar LIBRO [--clave CONTRASEÑA]\n"));
    EXPECT_NE(ayuda.salida.find("dígito de control"), std::string::npos);
}

}  // namespace
}  // namespace manifiesto
