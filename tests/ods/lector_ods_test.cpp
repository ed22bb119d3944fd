/*
 * Tests the OpenDocument reader behind AbrirLibro, for zipped .ods and flat .fods workbooks. One
 * group writes the same data as .xlsx and as OpenDocument with outside tools, and requires equal
 * text, or an equal failure, cell by cell; it is skipped where the tools are missing. The other
 * group builds small flat documents by hand from Fods, Fila and Celda, for repeats, paragraphs,
 * error marks and invalid values that those tools do not write. The last tests cover enormous
 * repeat counts and files that must be refused with a reason.
 */
#include "import/ods/lector_ods.h"

#include <gtest/gtest.h>
#include <zip.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "apoyo/directorio_temporal.h"
#include "apoyo/escritor_npm.h"
#include "apoyo/ssconvert.h"
#include "base/error.h"
#include "base/windows_1252.h"
#include "import/abrir_libro.h"
#include "import/celdas_leidas.h"
#include "import/leer_manifiesto.h"
#include "import/sumidero_guias.h"
#include "import/valor_celda.h"
#include "xlsx/libro_prueba.h"

namespace manifiesto {
namespace {

using prueba::DirectorioTemporal;

// Columns as the walk counts them.
constexpr int A = 1, D = 4, F = 6, I = 9, K = 11, L = 12, M = 13, N = 14, O = 15;
// The other columns are not compared, though some test sheets hold values in them to show that
// they do not shift the ones read.
constexpr int kColumnas[] = {A, D, F, I, K, L, M, N, O};

// The workbook saved as .ods by gnumeric's ssconvert.
void GuardarComoOds(const std::string& de, const std::string& a) {
    // The paths go between single quotes in a shell command, so they must not contain one. The
    // tool's output is discarded; on failure the command itself is the message.
    const std::string orden =
        "ssconvert --export-type=Gnumeric_OpenCalc:odf '" + de + "' '" + a + "' >/dev/null 2>&1";
    ASSERT_EQ(std::system(orden.c_str()), 0) << orden;
}

// A cell's text, or what reading it threw.
std::string TextoO(prueba::LibroLeido& libro, int fila, int columna) {
    // Turning the exception into text lets a failing cell be compared like any other, and the
    // message takes part in the comparison.
    try {
        return libro.Texto(fila, columna);
    } catch (const Error& e) {
        return std::string("<error> ") + e.what();
    }
}

// Every cell the walk may read, of both workbooks, is the same text (or the same failure).
void ExpectMismasCeldas(const std::string& ods, const std::string& xlsx, int ultimaFila,
                        const ConfiguracionRegional& regional = {}) {
    // Both books are opened with the same regional settings, so a difference can come just from
    // the readers.
    prueba::LibroLeido deOds(AbrirLibro(ods, regional));
    prueba::LibroLeido deXlsx(AbrirLibro(xlsx, regional));
    // Row 5 is the first that the walk reads. The callers pass a last row beyond the data, so that
    // empty rows are compared as well.
    for (int fila = 5; fila <= ultimaFila; ++fila) {
        for (const int columna : kColumnas) {
            EXPECT_EQ(TextoO(deOds, fila, columna), TextoO(deXlsx, fila, columna))
                << ods << " fila " << fila << " columna " << columna;
        }
    }
}

// Texts as a manifest has them (letters beyond ASCII, runs of blanks, line breaks, quotes),
// numbers of many sizes, and truth values, in the walk's columns and beside them.
constexpr std::string_view kLibroComun = R"([
  ["MANIFIESTO DE CARGA"], null, null, null,
  ["045", "x", null, "1234-5675", "y", "SCL", null, null, "FARMACIA  CENTRAL, MONTEVIDEO",
   null, 12, 345.5, "PRODUCTOS\nFARMACÉUTICOS", "LAB \"ANDRÓMACO\"", "CL"],
  ["NIL", null, null, "HAWB1", null, "  PUQ", null, null, "PEÑA\tY CÍA", null, 0.1,
   -0.000125, "ROPA   USADA ", 123456789012345, true],
  null,
  ["999", null, null, 11112222, null, null, null, null, "Ωμέγα 日本語", null, 1e-7, 1e21,
   "CONSOLIDATION", "", false]
])";

// SheetJS's .ods (its "mimetype" not first, so the zip is told apart by its parts) and .fods
// give the cells its .xlsx gives.
TEST(LectorOds, SheetJsDaLasCeldasDeSuXlsx) {
    // Without the writer there is nothing to compare, so the test is skipped, not failed.
    if (!prueba::HayEscritorNpm())
        GTEST_SKIP() << prueba::kSinEscritorNpm;
    const DirectorioTemporal dir;
    const std::string xlsx = dir.Archivo("libro.xlsx");
    ASSERT_TRUE(prueba::EscribirConNpm("xlsx", xlsx, kLibroComun));
    for (const char* formato : {"ods", "fods"}) {
        const std::string ods = dir.Archivo(std::string("libro.") + formato);
        ASSERT_TRUE(prueba::EscribirConNpm(formato, ods, kLibroComun));
        ExpectMismasCeldas(ods, xlsx, 10);
        // A second pass with a decimal comma and unpadded dates: the settings have to reach the
        // numbers and dates of both readers in the same way.
        ExpectMismasCeldas(ods, xlsx, 10, ConfiguracionRegional{"d/M/yyyy", "/", ",", "H:mm"});
    }
}

// gnumeric writes dates, times, percentages, currencies and error values as the format has them
// (and every sheet 16,384 columns wide and 1,048,576 rows long, in repeats): the .ods gives
// the cells its .xlsx gives.
TEST(LectorOds, SsconvertDaLasCeldasDeSuXlsx) {
    if (!prueba::HayEscritorNpm())
        GTEST_SKIP() << prueba::kSinEscritorNpm;
    if (!prueba::HaySsconvert())
        GTEST_SKIP() << prueba::kSinSsconvert;
    const std::string libro = R"([
      ["MANIFIESTO"], null, null, null,
      ["045", null, null, "1234-5675", null, {"fecha": "2026-03-04"}, null, null,
       {"fecha": "1999-12-31", "formato": "dd/mm/yyyy hh:mm"}, null,
       {"n": 0.5, "formato": "hh:mm"}, {"n": 0.25, "formato": "0%"},
       {"n": 1234.5, "formato": "\"$\"#,##0.00"}, true, "  uno   dos\nTRES"],
      ["NIL", null, null, "HAWB1", null, "a\tb", null, null, {"error": "#N/A"}, null,
       {"n": 45000.75, "formato": "dd/mm/yyyy hh:mm"}, {"error": "#DIV/0!"}, "#N/A", false,
       {"formula": "K6*2", "n": 90001.5}]
    ])";
    const DirectorioTemporal dir;
    const std::string xlsx = dir.Archivo("libro.xlsx");
    ASSERT_TRUE(prueba::EscribirConNpm("xlsx", xlsx, libro));
    const std::string ods = dir.Archivo("libro.ods");
    GuardarComoOds(xlsx, ods);
    ExpectMismasCeldas(ods, xlsx, 8);
    ExpectMismasCeldas(ods, xlsx, 8, ConfiguracionRegional{"d/M/yyyy", "/", ",", "H:mm"});

    // The rows come out as the sheet holds them, none made of its empty repeats.
    auto fuente = AbrirLibro(ods, {});
    prueba::CeldasLeidas celdas(*fuente);
    // Reading to the end passes over the empty repeats that fill the rest of the sheet; had they
    // been expanded, they would appear in Filas.
    celdas.HastaElFinal();
    EXPECT_EQ(celdas.Filas(), (std::vector<std::uint32_t>{5, 6}));
}

// The walk stops at an error value, naming the sheet and the cell; the rows before stay.
TEST(LectorOds, ElRecorridoSeDetieneEnUnValorDeError) {
    if (!prueba::HayEscritorNpm())
        GTEST_SKIP() << prueba::kSinEscritorNpm;
    if (!prueba::HaySsconvert())
        GTEST_SKIP() << prueba::kSinSsconvert;
    const std::string libro = R"({"hojas": [{"nombre": "Vuelo 123", "filas": [
      ["MANIFIESTO"], null, null, null,
      ["045", null, null, "12345675", null, "SCL", null, null, "UNO", null, 1, 2, "A", "B", "CL"],
      ["NIL", null, null, "HAWB1", null, "PUQ", null, null, {"error": "#REF!"}],
      ["NIL", null, null, "HAWB2", null, "PUQ", null, null, "TRES"]
    ]}, {"nombre": "Otra", "filas": [["x"]]}]})";
    const DirectorioTemporal dir;
    const std::string xlsx = dir.Archivo("libro.xlsx");
    ASSERT_TRUE(prueba::EscribirConNpm("xlsx", xlsx, libro));
    const std::string ods = dir.Archivo("libro.ods");
    GuardarComoOds(xlsx, ods);
    FilasEnMemoria lista;
    try {
        LeerManifiesto(*AbrirLibro(ods, {}), lista);
        ADD_FAILURE() << "el recorrido no se detuvo";
    } catch (const ErrorValorCelda& e) {
        // The conversion message comes first, then a line with the place, in the sheet's own name
        // and the usual cell notation.
        EXPECT_EQ(std::string(e.what()),
                  "Could not convert variant of type (Dispatch) into type (OleStr)\n"
                  "Hoja Vuelo 123, celda I6");
    }
    // Row 5 and row 6 are there: the failing row itself stays in the list with its title, while
    // HAWB2, below it, was not reached.
    ASSERT_EQ(lista.filas.size(), 2u);
    // The prefix in A and the number in D are joined, "045" and "12345675"; a row with "NIL" in A
    // is titled by D alone, as HAWB1 shows.
    EXPECT_EQ(lista.filas[0].Titulo(), "04512345675");
    EXPECT_TRUE(lista.filas[0].Marcada());
    EXPECT_EQ(lista.filas[1].Titulo(), "HAWB1");
    EXPECT_FALSE(lista.filas[1].Marcada());
}

// A flat document holding one sheet with these rows, as a spreadsheet program writes it; what
// no writer at hand produces (LibreOffice's repeats of rows and cells with values, its marks,
// its paragraphs) is written here by hand.
std::string Fods(const std::string& filas, const std::string& antes = "") {
    // The rows go into a first sheet named Hoja, which the error messages then cite. A second
    // sheet with a text in A1 follows, so the document does not end with the sheet under test.
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:calcext="urn:org:documentfoundation:names:experimental:calc:xmlns:calcext:1.0"
 office:version="1.3" office:mimetype="application/vnd.oasis.opendocument.spreadsheet">
<office:body><office:spreadsheet>)" +
           antes + R"(<table:table table:name="Hoja"><table:table-column/>)" + filas +
           R"(</table:table><table:table table:name="Otra"><table:table-row><table:table-cell
 office:value-type="string"><text:p>otra hoja</text:p></table:table-cell></table:table-row>
</table:table></office:spreadsheet></office:body></office:document>)";
}

// Attributes and content are pasted as they are, so the caller writes its own quotes and must
// escape what XML reserves.
std::string Celda(const std::string& atributos, const std::string& contenido = "") {
    return "<table:table-cell " + atributos + ">" + contenido + "</table:table-cell>";
}

// The attributes mostly carry a repeat count, which makes one element stand for several rows.
std::string Fila(const std::string& celdas, const std::string& atributos = "") {
    return "<table:table-row " + atributos + ">" + celdas + "</table:table-row>";
}

// Four rows above the walk's first, and three empty cells before column D.
const std::string kArriba = Fila("<table:table-cell/>", "table:number-rows-repeated=\"4\"");
// One element for columns A to C, so the cell written after it falls in D.
const std::string kHastaD = "<table:table-cell table:number-columns-repeated=\"3\"/>";

// The XML of the sheet's rows, and the text expected at some of its cells; an empty expected text
// says that the cell must be empty.
struct Caso {
    const char* nombre;
    std::string filas;
    std::vector<std::pair<std::pair<int, int>, std::string>> celdas;  // (row, column) -> text
};

// Places are not written in the file: the reader has to count them by adding up repeats. In the
// case of repeated rows, two empty rows are followed by four with X, rows 3 to 6, then row 7 empty
// and rows 8 and 9 with X. Row 4 is still expected empty, since the walk begins at row 5.
TEST(LectorOds, CeldasYFilas) {
    const std::string enD = kHastaD + Celda("office:value-type=\"string\"", "<text:p>X</text:p>");
    // Blanks in a paragraph collapse as in markup: those at its ends go and a run becomes one,
    // while text:s adds as many as it says. After "dos" one collapsed blank and three from text:s
    // make four. Paragraphs are joined by a line break, and the text of an annotation is left out.
    // Where office:string-value is given, it wins over the paragraph shown.
    const Caso casos[] = {
        {"texto de párrafos",
         kArriba +
             Fila(kHastaD + Celda("office:value-type=\"string\"",
                                  "<text:p>  uno   dos <text:s text:c=\"3\"/>tres<text:tab/>cuatro"
                                  "<text:line-break/>cinco </text:p><text:p>seis</text:p>")),
         {{{5, D}, "uno dos    tres\tcuatro\ncinco\nseis"}}},
        {"corridas y comentarios",
         kArriba +
             Fila(kHastaD +
                  Celda("office:value-type=\"string\"",
                        "<office:annotation><text:p>nota</text:p></office:annotation>"
                        "<text:p>a<text:span text:style-name=\"T1\">b c</text:span> d</text:p>")),
         {{{5, D}, "ab c d"}}},
        {"texto del valor",
         kArriba +
             Fila(kHastaD + Celda("office:value-type=\"string\" office:string-value=\"valor\"",
                                  "<text:p>mostrado</text:p>")),
         {{{5, D}, "valor"}}},
        {"sin tipo de valor",
         kArriba + Fila(kHastaD + Celda("", "<text:p>suelto</text:p>")),
         {{{5, D}, "suelto"}}},
        {"números",
         kArriba + Fila(Celda("office:value-type=\"float\" office:value=\"1E-3\"") +
                        "<table:table-cell table:number-columns-repeated=\"2\"/>" +
                        Celda("office:value-type=\"percentage\" office:value=\"0.25\"") +
                        "<table:table-cell/>" +
                        Celda("office:value-type=\"currency\" office:currency=\"USD\" "
                              "office:value=\"-1234.5\"")),
         {{{5, A}, "0.001"}, {{5, D}, "0.25"}, {{5, F}, "-1234.5"}}},
        {"fechas, horas y valores de verdad",
         kArriba +
             Fila(Celda("office:value-type=\"date\" office:date-value=\"2026-03-04T10:30:00\"") +
                  "<table:table-cell table:number-columns-repeated=\"2\"/>" +
                  Celda("office:value-type=\"time\" office:time-value=\"PT13H30M15S\"") +
                  "<table:table-cell/>" +
                  Celda("office:value-type=\"boolean\" office:boolean-value=\"false\"") +
                  "<table:table-cell table:number-columns-repeated=\"2\"/>" +
                  Celda("office:value-type=\"boolean\" office:boolean-value=\"true\"")),
         {{{5, A}, "04/03/2026 10:30:00"}, {{5, D}, "13:30:15"}, {{5, F}, "0"}, {{5, I}, "-1"}}},
        {"celdas repetidas con valor",
         kArriba +
             Fila(Celda("office:value-type=\"float\" office:value=\"7\" "
                        "table:number-columns-repeated=\"11\"") +
                  Celda("office:value-type=\"string\" table:number-columns-repeated=\"100000\"",
                        "<text:p>Z</text:p>")),
         {{{5, A}, "7"},
          {{5, D}, "7"},
          {{5, F}, "7"},
          {{5, I}, "7"},
          {{5, K}, "7"},
          {{5, L}, "Z"},
          {{5, O}, "Z"}}},
        {"filas repetidas con valor",
         Fila("<table:table-cell/>", "table:number-rows-repeated=\"2\"") +
             Fila(enD, "table:number-rows-repeated=\"4\"") + Fila(kHastaD + "<table:table-cell/>") +
             Fila(enD, "table:number-rows-repeated=\"2\""),
         {{{4, D}, ""},
          {{5, D}, "X"},
          {{6, D}, "X"},
          {{7, D}, ""},
          {{8, D}, "X"},
          {{9, D}, "X"},
          {{10, D}, ""}}},
        {"celdas cubiertas y grupos de filas",
         "<table:table-header-rows>" + kArriba + "</table:table-header-rows>" +
             "<table:table-row-group>" +
             Fila(Celda("table:number-columns-spanned=\"2\" office:value-type=\"string\"",
                        "<text:p>A</text:p>") +
                  "<table:covered-table-cell/><table:covered-table-cell/>" +
                  Celda("office:value-type=\"string\"", "<text:p>D</text:p>")) +
             "</table:table-row-group>",
         {{{5, A}, "A"}, {{5, D}, "D"}}},
        {"texto con la forma de un error",
         kArriba + Fila(kHastaD + Celda("office:value-type=\"string\"", "<text:p>#N/A</text:p>")),
         {{{5, D}, "#N/A"}}},
        {"solo la primera hoja", kArriba + Fila(enD), {{{5, D}, "X"}, {{6, A}, ""}}},
    };
    const DirectorioTemporal dir;
    for (const Caso& c : casos) {
        // The cases share one loop and one file name, so the trace is what tells which of them
        // failed.
        SCOPED_TRACE(c.nombre);
        const auto ruta = dir.Escribir("libro.fods", Fods(c.filas));
        prueba::LibroLeido libro(AbrirLibro(ruta.string(), {}));
        // Covered cells count as columns: with A spanning two, the covered B and C still come
        // before D. In the repeated cells, eleven sevens reach K, and the 100000 cells with Z
        // begin at L.
        for (const auto& [lugar, texto] : c.celdas) {
            EXPECT_EQ(TextoO(libro, lugar.first, lugar.second), texto)
                << "fila " << lugar.first << " columna " << lugar.second;
        }
    }
}

// A flat document saved in a single-byte Western encoding reads as Windows reads its bytes.
TEST(LectorOds, UnDocumentoPlanoEnIso88591) {
    std::string libro = Fods(kArriba + Fila(kHastaD + Celda("office:value-type=\"string\"",
                                                            "<text:p>ÑANDÚ €</text:p>")));
    // The first "UTF-8" in the text is the one in the XML declaration, and 5 is its length. The
    // declared name and the bytes written below must change together.
    libro.replace(libro.find("UTF-8"), 5, "ISO-8859-1");
    const DirectorioTemporal dir;
    // The bytes are Windows-1252, whatever the declaration says. The euro sign tells the two
    // apart: it has a place in Windows-1252 and none in ISO-8859-1, so a strict reading of the
    // label would lose it.
    const auto ruta = dir.Escribir("libro.fods", Utf8AWindows1252(libro));
    prueba::LibroLeido leido(AbrirLibro(ruta.string(), {}));
    EXPECT_EQ(TextoO(leido, 5, D), "ÑANDÚ €");
}

// Error values as writers mark them, or leave them to their text; a value the format does not
// allow fails when the walk reads the cell.
TEST(LectorOds, CeldasQueFallan) {
    // A reading error inside a cell is reported with its sheet and cell; D5 is where kArriba and
    // kHastaD place the cell of these cases.
    const std::string errorValor =
        "<error> " + std::string(kErrorDeConversion) + "\nHoja Hoja, celda D5";
    // Three ways to know an error: the calcext mark, even with an empty string value; a formula
    // whose string result looks like an error; and such a text in a cell without a value type. A
    // typed string without a formula, like the "#N/A" in CeldasYFilas, stays text. The last cases
    // break the format itself: numbers take a point, and February has no 30th.
    const struct {
        const char* nombre;
        std::string celda;
        std::string mensaje;
    } casos[] = {
        {"error de LibreOffice",
         Celda("table:formula=\"of:=1/0\" office:value-type=\"string\" office:string-value=\"\" "
               "calcext:value-type=\"error\"",
               "<text:p>#DIV/0!</text:p>"),
         errorValor},
        {"error sin marca, con fórmula",
         Celda("table:formula=\"of:=NA()\" office:value-type=\"string\"", "<text:p>#N/A</text:p>"),
         errorValor},
        {"error sin tipo de valor", Celda("", "<text:p>Err:502</text:p>"), errorValor},
        {"número no válido", Celda("office:value-type=\"float\" office:value=\"1,5\""),
         "la celda D5 tiene un valor no válido («1,5»)"},
        {"fecha no válida", Celda("office:value-type=\"date\" office:date-value=\"2026-02-30\""),
         "la celda D5 tiene un valor no válido («2026-02-30»)"},
        {"tipo desconocido", Celda("office:value-type=\"void\""),
         "la celda D5 tiene un tipo desconocido («void»)"},
    };
    const DirectorioTemporal dir;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        const auto ruta = dir.Escribir("libro.fods", Fods(kArriba + Fila(kHastaD + c.celda)));
        // Opened outside TextoO, so an exception here fails the test: a bad cell must not stop the
        // book from opening.
        prueba::LibroLeido libro(AbrirLibro(ruta.string(), {}));
        // Looked for inside the message, so other text may stand around the reason.
        EXPECT_NE(TextoO(libro, 5, D).find(c.mensaje), std::string::npos) << TextoO(libro, 5, D);
    }
}

// Writers end a sheet with repeats as long as the sheet: an empty one costs nothing whatever
// its count, and a row with values is handed over once per row it stands for, as far as the
// sheet's last row and no further.
TEST(LectorOds, RepeticionesDesmedidas) {
    const DirectorioTemporal dir;
    // The row count is larger than 32 bits can hold, and the element is used twice in a row, so a
    // position kept in a narrow integer would wrap, and a loop over single rows would not finish
    // in reasonable time.
    const std::string vacias =
        Fila("<table:table-cell table:number-columns-repeated=\"4000000000\"/>",
             "table:number-rows-repeated=\"4000000000000\"");
    const auto ruta =
        dir.Escribir("vacias.fods", Fods(kArriba +
                                         Fila(kHastaD + Celda("office:value-type=\"float\" "
                                                              "office:value=\"1\"")) +
                                         vacias + vacias));
    auto fuente = AbrirLibro(ruta.string(), {});
    prueba::CeldasLeidas celdas(*fuente);
    celdas.HastaElFinal();
    // Just the row with the number comes out, with its place unchanged by the huge empty repeats
    // after it.
    EXPECT_EQ(celdas.Filas(), (std::vector<std::uint32_t>{5}));

    // Here the repeated row has values in A and D, so it must be delivered again for each row it
    // covers. It is the first element of the sheet and so begins at row 1.
    const std::string llenas =
        Fila(Celda("office:value-type=\"string\"", "<text:p>NIL</text:p>") +
                 "<table:table-cell table:number-columns-repeated=\"2\"/>" +
                 Celda("office:value-type=\"string\"", "<text:p>HAWB</text:p>"),
             "table:number-rows-repeated=\"4000000000\"");
    const auto otra = dir.Escribir("llenas.fods", Fods(llenas + vacias));
    auto filas = AbrirLibro(otra.string(), {});
    std::uint32_t cuantas = 0;
    std::uint32_t ultima = 0;
    // A null pointer ends the walk. The rows are counted as they come and not stored, as there are
    // more than a million.
    while (FilaHoja* fila = filas->Siguiente()) {
        ++cuantas;
        ultima = fila->Numero();
        // The last row is checked for its text as well, to show that the repeated values are still
        // intact after all the rows before it.
        if (ultima == 1048576) {
            EXPECT_EQ(fila->Texto(D), "HAWB");
        }
    }
    // The sheet ends at row 1048576, and the walk skips the first four: 1048576 - 4 = 1048572.
    EXPECT_EQ(cuantas, 1048572u);
    EXPECT_EQ(ultima, 1048576u);
}

// A package whose mimetype is stored first, as OpenDocument asks, holding these parts.
void EscribirPaquete(const std::filesystem::path& ruta, const prueba::Partes& partes) {
    // The "mimetype" part has to be first in partes, since the next line picks it out by index 0.
    zip_t* z = prueba::detalle::ZipConPartes(ruta, partes);
    // Stored without compression, so its text stands readable near the start of the file. libzip
    // writes the archive on closing, so this has to be set before CerrarZip.
    zip_set_file_compression(z, 0, ZIP_CM_STORE, 0);
    prueba::detalle::CerrarZip(z);
}

const std::string kTipoHoja = "application/vnd.oasis.opendocument.spreadsheet";

TEST(LectorOds, Rechazos) {
    const DirectorioTemporal dir;
    // Left open on purpose: a case adds its own body and closing tags, or leaves them out to get
    // broken XML.
    const std::string contenido =
        "<?xml version=\"1.0\"?><office:document-content "
        "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\"><office:body>";
    // A case is a package when partes has entries and a flat file when it has none; razon is the
    // piece of the message that tells this refusal from the others.
    const struct {
        const char* nombre;
        prueba::Partes partes;  // none: `plano` is the file
        std::string plano;
        std::string razon;
    } casos[] = {
        {"sin content.xml",
         {{"mimetype", kTipoHoja}, {"styles.xml", "<x/>"}},
         "",
         "falta la parte «content.xml»"},
        {"XML roto",
         {{"mimetype", kTipoHoja}, {"content.xml", contenido + "<office:spreadsheet>"}},
         "",
         "el XML de la parte «content.xml» está mal formado"},
        {"sin hojas",
         {{"mimetype", kTipoHoja},
          {"content.xml",
           contenido + "<office:spreadsheet/></office:body></office:document-content>"}},
         "",
         "el libro no tiene ninguna hoja de cálculo"},
        {"plano roto", {}, Fods("<table:table-row>"), "está mal formado"},
        {"plano de texto",
         {},
         "<?xml version=\"1.0\"?><office:document xmlns:office=\"urn:oasis:names:tc:opendocument:"
         "xmlns:office:1.0\"><office:body><office:text/></office:body></office:document>",
         "es un documento OpenDocument, no una hoja de cálculo"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        // The flat cases are saved under the .ods name too, so the reader has to go by the content
        // and not by the extension.
        const auto ruta = dir.Ruta() / "libro.ods";
        if (c.partes.empty())
            dir.Escribir("libro.ods", c.plano);
        else
            EscribirPaquete(ruta, c.partes);
        // Stays empty if nothing is thrown, and then both checks below fail, so a file that is
        // wrongly accepted does not pass unseen.
        std::string mensaje;
        try {
            // Opened and read through to the end inside the same try, so a refusal counts whether
            // it comes on opening or later, while the rows are read.
            prueba::LibroLeido(AbrirLibro(ruta.string(), {})).HastaElFinal();
        } catch (const Error& e) {
            mensaje = e.what();
        }
        // rfind with position 0 matches just at the start, so this asks that the message begin
        // with the path of the book.
        EXPECT_EQ(mensaje.rfind("No se pudo leer el libro «" + ruta.string() + "»: ", 0), 0u)
            << mensaje;
        EXPECT_NE(mensaje.find(c.razon), std::string::npos) << mensaje;
    }

    // A text document whose writer deflated its "mimetype" reaches the reader by its parts.
    const auto texto = dir.Ruta() / "texto.odt";
    prueba::EscribirZip(texto, {{"mimetype", "application/vnd.oasis.opendocument.text"},
                                {"content.xml", contenido + "<office:text/></office:body>"
                                                            "</office:document-content>"}});
    try {
        // Opening alone must refuse the document; no row is asked for here.
        AbrirLibro(texto.string(), {});
        ADD_FAILURE() << "se abrió un documento de texto";
    } catch (const Error& e) {
        EXPECT_NE(
            std::string(e.what()).find("es un documento OpenDocument, no una hoja de cálculo"),
            std::string::npos)
            << e.what();
    }
}

}  // namespace
}  // namespace manifiesto
