/*
 * Drives the .xlsx reader with workbooks made on the spot and checks the cell texts, rows, list
 * entries and messages that come out. Some books are written by libxlsxwriter, others are XML
 * parts written by hand and zipped, and some are good files whose bytes or rows are then changed.
 * Helpers write, open and read a book, and several turn a thrown Error into its text so that a
 * message can be compared like a value. The sheet is read forward as it is asked for, so a fault
 * further down shows only when the reading gets that far.
 */
#include <gtest/gtest.h>
#include <xlsxwriter.h>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <random>
#include <string>

#include "apoyo/filas.h"
#include "base/error.h"
#include "import/abrir_libro.h"
#include "import/celdas_leidas.h"
#include "import/importar_manifiesto.h"
#include "import/leer_manifiesto.h"
#include "import/progreso_lectura.h"
#include "import/sumidero_guias.h"
#include "import/valor_celda.h"
#include "import/xlsx/lector_xlsx.h"
#include "libro_prueba.h"

namespace manifiesto {
namespace {

using prueba::CarpetaTemporal;
using prueba::EscribirArchivo;
using prueba::EscribirZip;
using prueba::LibroMinimo;
using prueba::Partes;
using prueba::Relaciones;
using prueba::Xml;

// The expected texts below depend on these default settings: dates as day/month/year and a point
// before the decimals.
const ConfiguracionRegional kRegional{};

// Stops at opening, for files that must be refused before a cell is asked for. An exception that
// is not an Error is not caught, so it fails the test instead of passing for a message.
std::string MensajeAlAbrir(const std::filesystem::path& ruta) {
    try {
        AbrirLibro(ruta.string(), kRegional);
    } catch (const Error& e) {
        return e.what();
    }
    return "(se abrió)";
}

// The first message of opening the workbook and reading the walk's cells of rows 5 and 6, then
// the sheet to its end (the sheet is read as it is asked for).
std::string MensajeAlLeer(const std::filesystem::path& ruta) {
    try {
        prueba::LibroLeido fuente(AbrirLibro(ruta.string(), kRegional));
        for (int fila = 5; fila <= 6; ++fila) {
            for (int columna = 1; columna <= 15; ++columna)
                fuente.Texto(fila, columna);
        }
        // Faults that show only past row 6, such as a wrong checksum found at the end of the part,
        // need the rest of the sheet to be read too.
        fuente.HastaElFinal();
    } catch (const Error& e) {
        return e.what();
    }
    return "(se leyó)";
}

std::string Bytes(const std::filesystem::path& ruta) {
    // Binary mode matters because offsets are computed on these bytes: a translation of line ends
    // would shift them.
    std::ifstream entrada(ruta, std::ios::binary);
    return {std::istreambuf_iterator<char>(entrada), {}};
}

std::uint32_t U32(const std::string& b, std::size_t en) {
    std::uint32_t v = 0;
    // memcpy because the offsets within a zip need not be aligned for a 32-bit read.
    std::memcpy(&v, b.data() + en, 4);  // little-endian, as the machines we build for
    return v;
}

void PonerU32(std::string& b, std::size_t en, std::uint32_t v) {
    std::memcpy(b.data() + en, &v, 4);
}

// Where the central directory's entry for `nombre` begins.
std::size_t EntradaCentral(const std::string& zip, const std::string& nombre) {
    // The scan looks for the signature that opens a central entry and, when the name does not
    // match, goes on after those four bytes.
    for (std::size_t i = zip.find("PK\x01\x02"); i != std::string::npos;
         i = zip.find("PK\x01\x02", i + 4)) {
        // In a central entry the name's length is a little-endian 16-bit number at offset 28 and
        // the name begins at 46, after the fixed fields. Going through unsigned char keeps a byte
        // of 0x80 or more from being extended as a negative number.
        const auto largo = static_cast<std::size_t>(static_cast<unsigned char>(zip[i + 28]) |
                                                    static_cast<unsigned char>(zip[i + 29]) << 8);
        // The comparison takes the whole name of the entry, so a name that merely begins with
        // `nombre` does not match.
        if (zip.compare(i + 46, largo, nombre) == 0)
            return i;
    }
    // Without the entry there is no sound offset to patch, so the test ends here.
    throw std::runtime_error("sin entrada " + nombre);
}

// Writes the parts, opens them and reads the cells asked for.
std::map<std::string, std::string> Leer(const Partes& partes,
                                        const std::map<std::string, std::pair<int, int>>& celdas,
                                        const std::string& nombre) {
    const auto ruta = CarpetaTemporal(nombre) / "libro.xlsx";
    EscribirZip(ruta, partes);
    prueba::LibroLeido fuente(AbrirLibro(ruta.string(), kRegional));
    std::map<std::string, std::string> textos;
    // The map goes in the order of its keys, not of the rows: with the keys A5, D5, D6, D7 and M5,
    // the last cell asked for is back in row 5 after row 7 was read. LibroLeido has to answer for
    // rows already passed.
    for (const auto& [ref, pos] : celdas)
        textos[ref] = fuente.Texto(pos.first, pos.second);
    return textos;
}

// libxlsxwriter counts rows and columns from 0 and the reader from 1: what is written at (4, 3) is
// D5 and is read back with Texto(5, 4).
TEST(LectorXlsx, CeldasDeUnLibroDeLibxlsxwriter) {
    const auto ruta = CarpetaTemporal("libxlsxwriter") / "manifiesto.xlsm";
    lxw_workbook* libro = workbook_new(ruta.string().c_str());
    // A chart-free second sheet first in file names but second in order must not be read.
    lxw_worksheet* hoja = workbook_add_worksheet(libro, "Manifiesto");
    lxw_worksheet* otra = workbook_add_worksheet(libro, "Otra");
    // The same place, D5, holds 7 in the first sheet, so reading the wrong sheet would give NO
    // instead.
    worksheet_write_string(otra, 4, 3, "NO", nullptr);
    lxw_format* ceros = workbook_add_format(libro);
    format_set_num_format(ceros, "000");
    lxw_format* fechaHora = workbook_add_format(libro);
    format_set_num_format(fechaHora, "dd/mm/yyyy hh:mm");
    lxw_format* fechaCorta = workbook_add_format(libro);
    // Format 14 is built in and has no code of its own in the styles part, so the reader must know
    // by its number that it is a date.
    format_set_num_format_index(fechaCorta, 14);
    lxw_format* hora = workbook_add_format(libro);
    format_set_num_format(hora, "hh:mm:ss");
    lxw_format* negrita = workbook_add_format(libro);
    format_set_bold(negrita);

    worksheet_write_string(hoja, 3, 3, "ENCABEZADO", nullptr);
    worksheet_write_string(hoja, 4, 0, "045", nullptr);
    // Excel would show 007 with this format; the text expected is 7, the value without the zeros
    // of its format.
    worksheet_write_number(hoja, 4, 3, 7, ceros);
    worksheet_write_number(hoja, 4, 5, 12.5, nullptr);
    lxw_datetime dt{2025, 12, 9, 13, 5, 9};
    worksheet_write_datetime(hoja, 4, 8, &dt, fechaHora);
    lxw_datetime d{2025, 12, 9, 0, 0, 0};
    worksheet_write_datetime(hoja, 4, 10, &d, fechaCorta);
    // A time is a fraction of a day: 0.75 of 24 hours is 18:00:00, and with no whole days the text
    // has no date.
    worksheet_write_number(hoja, 4, 11, 0.75, hora);
    // True reads as -1 and, in row 6, false reads as 0: the text is not TRUE, nor the 1 that the
    // file stores.
    worksheet_write_boolean(hoja, 4, 12, 1, nullptr);
    lxw_rich_string_tuple uno{negrita, const_cast<char*>("SALMON ")};
    lxw_rich_string_tuple dos{nullptr, const_cast<char*>("FRESCO")};
    // The library takes the runs as a list that ends in a null pointer. The reader must join both
    // runs, bold or not, into SALMON FRESCO.
    lxw_rich_string_tuple* partes[] = {&uno, &dos, nullptr};
    worksheet_write_rich_string(hoja, 4, 13, partes, nullptr);
    // The last argument is the result stored beside the formula, and that stored 3 is what the
    // reader gives.
    worksheet_write_formula_num(hoja, 4, 14, "=1+2", nullptr, 3);
    // Numbers are given with 15 significant digits: 123456789012345678 rounds to
    // 1.23456789012346E+17.
    worksheet_write_number(hoja, 5, 3, 123456789012345678.0, nullptr);
    worksheet_write_boolean(hoja, 5, 12, 0, nullptr);
    worksheet_write_string(hoja, 5, 13, "Ñandú \"citado\"", nullptr);
    worksheet_write_number(hoja, 5, 1, 99, nullptr);  // column B: the walk never reads it
    ASSERT_EQ(workbook_close(libro), LXW_NO_ERROR);

    prueba::LibroLeido fuente(AbrirLibro(ruta.string(), kRegional));
    // The places are as the reader counts them, row and then column from 1. The last two ask for
    // rows the sheet does not have, one just past its end and one far beyond: both must read as
    // empty, not fail.
    const std::pair<std::pair<int, int>, const char*> casos[] = {
        {{5, 1}, "045"},
        {{5, 4}, "7"},
        {{5, 6}, "12.5"},
        {{5, 9}, "09/12/2025 13:05:09"},
        {{5, 11}, "09/12/2025"},
        {{5, 12}, "18:00:00"},
        {{5, 13}, "-1"},
        {{5, 14}, "SALMON FRESCO"},
        {{5, 15}, "3"},
        {{6, 4}, "1.23456789012346E+17"},
        {{6, 13}, "0"},
        {{6, 14}, "Ñandú \"citado\""},
        {{7, 4}, ""},
        {{1000000, 15}, ""},
    };
    for (const auto& [pos, esperado] : casos) {
        EXPECT_EQ(fuente.Texto(pos.first, pos.second), esperado) << pos.first << "," << pos.second;
    }
}

// One cell for each way of storing a value: shared, inline and formula strings, booleans, numbers,
// errors, and a formula that was saved without its result.
TEST(LectorXlsx, TiposDeCeldaYTextos) {
    // String 0 joins its runs, keeps the space before C and leaves out the phonetic reading,
    // giving AB C. In string 1, _x000D_ is a carriage return and _x005F_ an underscore, so the
    // x0041_ after it stays as written. String 2 ends at its null character. String 3 is empty but
    // still takes an index. String 4 holds two surrogate halves that make a single character.
    const std::string cadenas =
        "<si><r><t>AB</t></r><r><rPr><b/></rPr><t xml:space=\"preserve\"> C</t></r>"
        "<rPh sb=\"0\" eb=\"1\"><t>FURI</t></rPh></si>"
        "<si><t>x_x000D_y_x005F_x0041_</t></si><si><t>uno_x0000_dos</t></si><si/>"
        "<si><t>_xD83D__xDE00_</t></si>";
    // M5 has a formula and no value, so it reads as empty. N5 joins a plain text and a run within
    // the cell. A6 has spaces around its number, which must not make it invalid.
    const std::string filas =
        "<row r=\"5\"><c r=\"A5\" t=\"s\"><v>0</v></c><c r=\"D5\" t=\"s\"><v>1</v></c>"
        "<c r=\"F5\" t=\"s\"><v>2</v></c><c r=\"I5\" t=\"s\"><v>3</v></c>"
        "<c r=\"K5\" t=\"s\"><v>4</v></c><c r=\"L5\" t=\"str\"><f>A1</f><v>de fórmula</v></c>"
        "<c r=\"M5\"><f>1/3</f></c><c r=\"N5\" t=\"inlineStr\"><is><t>en</t><r><t> línea</t></r>"
        "</is></c><c r=\"O5\" t=\"b\"><v>1</v></c></row>"
        "<row r=\"6\"><c r=\"A6\"><v> 5.6789E-12 </v></c><c r=\"D6\" t=\"e\"><v>#N/A</v></c>"
        "<c r=\"F6\" t=\"e\"><f>X</f><v>#SPILL!</v></c><c r=\"I6\" t=\"n\"><v>-0</v></c></row>";
    const auto ruta = CarpetaTemporal("tipos") / "libro.xlsx";
    EscribirZip(ruta, LibroMinimo(filas, cadenas));
    prueba::LibroLeido fuente(AbrirLibro(ruta.string(), kRegional));
    EXPECT_EQ(fuente.Texto(5, 1), "AB C");
    EXPECT_EQ(fuente.Texto(5, 4), "x\ry_x0041_");
    EXPECT_EQ(fuente.Texto(5, 6), "uno");
    EXPECT_EQ(fuente.Texto(5, 9), "");
    // D83D and DE00 together are the code point U+1F600, four bytes in UTF-8. Converting each half
    // by itself would give invalid UTF-8.
    EXPECT_EQ(fuente.Texto(5, 11), "\xF0\x9F\x98\x80");
    EXPECT_EQ(fuente.Texto(5, 12), "de fórmula");
    EXPECT_EQ(fuente.Texto(5, 13), "");
    EXPECT_EQ(fuente.Texto(5, 14), "en línea");
    EXPECT_EQ(fuente.Texto(5, 15), "-1");
    EXPECT_EQ(fuente.Texto(6, 1), "5.6789E-12");
    // D6 holds an error and comes before I6 in the row, yet I6 can be read: an error value fails
    // when its own text is asked for, not when the row is. The -0 stored here reads as 0.
    EXPECT_EQ(fuente.Texto(6, 9), "0");
    // An error value says where it is, on a line of its own after the automation's words.
    for (const auto& [columna, celda] : {std::pair{4, "D6"}, std::pair{6, "F6"}}) {
        try {
            fuente.Texto(6, columna);
            ADD_FAILURE() << columna;
        } catch (const ErrorValorCelda& e) {
            EXPECT_EQ(std::string(e.what()),
                      std::string("Could not convert variant of type (Dispatch) into type "
                                  "(OleStr)\nHoja M, celda ") +
                          celda);
            // The exception also carries the place as separate values, so a caller need not take
            // it out of the message.
            EXPECT_EQ(e.Hoja(), "M");
            EXPECT_EQ(e.Fila(), 6);
            EXPECT_EQ(e.Columna(), columna);
        }
    }
}

// Whether a number is a date depends on the format its style leads to, and which date it is
// depends on the workbook's base year. The same cells are read under both bases.
TEST(LectorXlsx, FormatosDeFechaYSistema1904) {
    // A cell's s counts the entries of cellXfs from 0, so s=1 leads to format 164. The lone xf of
    // cellStyleXfs must not be counted: it would shift the list by one, s=1 would lead to format
    // 0, and A5 would read as 46000. Formats 165 and 167 have letters in quotes or brackets, such
    // as the d of [Red], that must not make them dates.
    const std::string estilos =
        "<numFmts count=\"4\"><numFmt numFmtId=\"164\" formatCode=\"[$-409]d/m/yyyy;@\"/>"
        "<numFmt numFmtId=\"165\" formatCode=\"&quot;Kg &quot;0.00\"/>"
        "<numFmt numFmtId=\"166\" formatCode=\"[h]:mm\"/>"
        "<numFmt numFmtId=\"167\" formatCode=\"0.00_);[Red]\\(0.00\\)\"/></numFmts>"
        "<cellStyleXfs><xf numFmtId=\"14\"/></cellStyleXfs>"
        "<cellXfs><xf numFmtId=\"0\"/><xf numFmtId=\"164\"/><xf numFmtId=\"165\"/>"
        "<xf numFmtId=\"166\"/><xf numFmtId=\"167\"/><xf numFmtId=\"22\"/><xf numFmtId=\"49\"/>"
        "</cellXfs>";
    // Day 46000 is 9 December 2025 counting from 1900. M5 names style 99, which is not in the
    // list, and reads as a plain number. N5 and O5 store ISO dates: with a date style the text is
    // a date, without one it is the day number, 46000.5 for noon.
    const std::string filas =
        "<row r=\"5\"><c r=\"A5\" s=\"1\"><v>46000</v></c><c r=\"D5\" s=\"2\"><v>46000</v></c>"
        "<c r=\"F5\" s=\"3\"><v>1.5</v></c><c r=\"I5\" s=\"4\"><v>46000</v></c>"
        "<c r=\"K5\" s=\"5\"><v>46000.5</v></c><c r=\"L5\" s=\"6\"><v>46000</v></c>"
        "<c r=\"M5\" s=\"99\"><v>46000</v></c><c r=\"N5\" s=\"1\" t=\"d\"><v>2025-12-09</v></c>"
        "<c r=\"O5\" t=\"d\"><v>2025-12-09T12:00:00Z</v></c></row>";
    const std::map<std::string, std::pair<int, int>> celdas{
        {"A", {5, 1}},  {"D", {5, 4}},  {"F", {5, 6}},  {"I", {5, 9}}, {"K", {5, 11}},
        {"L", {5, 12}}, {"M", {5, 13}}, {"N", {5, 14}}, {"O", {5, 15}}};
    const std::map<std::string, std::string> en1900{{"A", "09/12/2025"},
                                                    {"D", "46000"},
                                                    {"F", "01/01/1900 12:00:00"},
                                                    {"I", "46000"},
                                                    {"K", "09/12/2025 12:00:00"},
                                                    {"L", "46000"},
                                                    {"M", "46000"},
                                                    {"N", "09/12/2025"},
                                                    {"O", "46000.5"}};
    EXPECT_EQ(Leer(LibroMinimo(filas, "", estilos), celdas, "fechas1900"), en1900);

    // The flag may be written as 1 or as true, and with spaces around it.
    for (const char* verdadero : {"1", "true", " true "}) {
        const auto textos =
            Leer(LibroMinimo(filas, "", estilos,
                             std::string("<workbookPr date1904=\"") + verdadero + "\"/>"),
                 celdas, "fechas1904");
        // The 1904 base lies 1462 days after the 1900 one, so day 46000 moves from 9 December 2025
        // to 10 December 2029.
        EXPECT_EQ(textos.at("A"), "10/12/2029") << verdadero;
        EXPECT_EQ(textos.at("N"), "09/12/2025") << verdadero;  // ISO dates are absolute
        // The instant is the same, but its number counts from the later base: 46000.5 - 1462 =
        // 44538.5.
        EXPECT_EQ(textos.at("O"), "44538.5") << verdadero;
    }
    EXPECT_EQ(Leer(LibroMinimo(filas, "", estilos, "<workbookPr date1904=\"0\"/>"), celdas,
                   "fechas1904no"),
              en1900);
    // Without a styles part every number is a number.
    EXPECT_EQ(Leer(LibroMinimo(filas), celdas, "sinestilos").at("A"), "46000");
}

// A workbook in the strict form of the standard, with its own namespaces and whatever else a
// writer is free to choose: prefixed elements, a prefix other than r for the relationship id, part
// names that are not the usual ones, and targets written in several ways. A reader that compares
// names as written, prefix included, finds nothing in it.
Partes LibroEstricto() {
    const std::string ns = "http://purl.oclc.org/ooxml/spreadsheetml/main";
    const std::string rel = "http://purl.oclc.org/ooxml/officeDocument/relationships";
    Partes p;
    p.reserve(5);
    p.emplace_back("_rels/.rels", Relaciones({{"R1", "officeDocument", "/xl/libro.xml"}}, rel));
    p.emplace_back("xl/libro.xml",
                   Xml("<x:workbook xmlns:x=\"" + ns + "\" xmlns:q=\"" + rel +
                       "\"><x:sheets><x:sheet name=\"G\" sheetId=\"7\" q:id=\"R9\"/></x:sheets>"
                       "</x:workbook>"));
    // A relative target starts from the folder of the part that owns it: from xl/, the path
    // ../xl/hojas/./h.xml comes to xl/hojas/h.xml. The target with a leading slash starts from the
    // root of the package.
    p.emplace_back("xl/_rels/libro.xml.rels",
                   Relaciones({{"R9", "worksheet", "../xl/hojas/./h.xml"},
                               {"R2", "sharedStrings", "/xl/cadenas.xml"}},
                              rel));
    p.emplace_back("xl/cadenas.xml", Xml("<ns0:sst xmlns:ns0=\"" + ns +
                                         "\"><ns0:si><ns0:t>estricto</ns0:t></ns0:si></ns0:sst>"));
    // The relationship says hojas/h.xml and the zip has Hojas/H.xml: part names have to match
    // whatever their case.
    p.emplace_back("XL/Hojas/H.xml",
                   Xml("<x:worksheet xmlns:x=\"" + ns +
                       "\"><x:sheetData><x:row r=\"5\">"
                       "<x:c r=\"D5\" t=\"s\"><x:v>0</x:v></x:c></x:row></x:sheetData>"
                       "</x:worksheet>"));
    return p;
}

// The text estricto arrives only if the whole chain is followed: root relationships, workbook,
// sheet and shared strings.
TEST(LectorXlsx, EstrictoConPrefijosYDestinosAbsolutos) {
    EXPECT_EQ(Leer(LibroEstricto(), {{"D5", {5, 4}}}, "estricto").at("D5"), "estricto");
}

TEST(LectorXlsx, FilasYCeldasSinReferencia) {
    // What has no reference comes right after what went before. The row after 4 is 5, and its
    // fourth cell, counting the two empty ones, is D5. In the next row the cell after C6 is D6.
    const std::string filas =
        "<row r=\"4\"/><row><c t=\"inlineStr\"><is><t>A</t></is></c><c/><c/><c><v>42</v></c>"
        "</row><row><c r=\"C6\"/><c><v>7</v></c></row>";
    EXPECT_EQ(Leer(LibroMinimo(filas), {{"A5", {5, 1}}, {"D5", {5, 4}}, {"D6", {6, 4}}}, "sinr"),
              (std::map<std::string, std::string>{{"A5", "A"}, {"D5", "42"}, {"D6", "7"}}));
}

// A cell reads the same whatever the form of its tag: the forms writers use most, their
// attributes in another order, and the near misses of those forms. Rows after it leave bytes
// enough ahead for every form to be read as the commonest are.
TEST(LectorXlsx, CeldasEnTodasSusFormas) {
    struct Caso {
        std::string celda;
        std::string esperado;
    };
    const std::string cadenas = "<si><t>cero</t></si><si><t>uno</t></si>";
    // With a table of two strings, index 1 is uno and both 2 and 10 are outside it. Zeros in
    // front, up to ten digits in all, must not change the index. XFD is the last column, so XFE is
    // one too far. D05 is taken for D5, but a row number of eight digits is refused. No styles
    // part is given here, so an s that leads nowhere, even one too large for 32 bits, must not
    // stop a string from being read.
    const std::vector<Caso> casos = {
        {"<c r=\"D5\" t=\"s\"><v>1</v></c>", "uno"},
        {"<c r=\"D5\" s=\"3\" t=\"s\"><v>1</v></c>", "uno"},
        {"<c r=\"D5\" t=\"s\" s=\"3\"><v>1</v></c>", "uno"},
        {"<c t=\"s\" r=\"D5\"><v>1</v></c>", "uno"},
        {"<c r=\"D5\" t=\"s\"><v> 1 </v></c>", "uno"},
        {"<c r=\"D5\" t=\"s\"><v>01</v></c>", "uno"},
        {"<c r=\"D5\" t=\"s\"><v>0000001</v></c>", "uno"},
        {"<c r=\"D5\" t=\"s\"><v>00000001</v></c>", "uno"},
        {"<c r=\"D5\" t=\"s\"><v>000000001</v></c>", "uno"},
        {"<c r=\"D5\" t=\"s\"><v>0000000001</v></c>", "uno"},
        {"<c r=\"D5\" t=\"s\"><v>1x</v></c>", "la celda D5 tiene un valor no válido («1x»)"},
        {"<c r=\"D5\" t=\"s\"><v>0000010</v></c>",
         "la hoja usa la cadena compartida 10, que la tabla de cadenas no tiene"},
        {"<c r=\"D5\" t=\"s\"><v>1234567</v></c>",
         "la hoja usa la cadena compartida 1234567, que la tabla de cadenas no tiene"},
        {"<c r=\"D5\" t=\"s\"><v>98765432</v></c>",
         "la hoja usa la cadena compartida 98765432, que la tabla de cadenas no tiene"},
        {"<c r=\"D05\" t=\"s\"><v>1</v></c>", "uno"},
        {"<c r=\"d5\" t=\"s\"><v>1</v></c>", "uno"},
        {"<c r=\"d5\" s=\"3\" t=\"s\"><v>1</v></c>", "uno"},
        {"<c r=\"XFE5\" t=\"s\"><v>1</v></c>",
         "la hoja tiene una referencia de celda fuera de A1:XFD1048576 («XFE5»)"},
        {"<c r=\"AAAD5\" t=\"s\"><v>1</v></c>",
         "la hoja tiene una referencia de celda fuera de A1:XFD1048576 («AAAD5»)"},
        {"<c r=\"D0\" t=\"s\"><v>1</v></c>",
         "la hoja tiene una referencia de celda fuera de A1:XFD1048576 («D0»)"},
        {"<c r=\"D00000005\" t=\"s\"><v>1</v></c>",
         "la hoja tiene una referencia de celda fuera de A1:XFD1048576 («D00000005»)"},
        {"<c r=\"5\" t=\"s\"><v>1</v></c>",
         "la hoja tiene una referencia de celda fuera de A1:XFD1048576 («5»)"},
        {"<c r=\"D5\" s=\"12345678901\" t=\"s\"><v>1</v></c>", "uno"},
        {"<c r=\"D5\" t=\'s\'><v>1</v></c>", "uno"},
        {"<c r=\"D5\"  t=\"s\"><v>1</v></c>", "uno"},
        {"<c r=\"D5\" t=\"s\" ><v>1</v></c>", "uno"},
        {"<c r=\"D5\" t=\"s\"><v>1</v><extLst/></c>", "uno"},
        {"<c r=\"D5\" t=\"s\"/>", ""},
        {"<c r=\"D5\" t=\"s\"></c>", ""},
        {"<c r=\"D5\"><v>12.5</v></c>", "12.5"},
        {"<c r=\"D5\" t=\"n\"><v>-7</v></c>", "-7"},
        {"<c r=\"D5\"><v>1e3</v></c>", "1000"},
        {"<c r=\"D5\" t=\"str\"><v>de fórmula</v></c>", "de fórmula"},
        {"<c r=\"D5\" t=\"b\"><v>1</v></c>", "-1"},
        {"<c r=\"D5\" t=\"s\"><v>2</v></c>",
         "la hoja usa la cadena compartida 2, que la tabla de cadenas no tiene"},
        {"<c r=\"D5\"><v>1,5</v></c>", "la celda D5 tiene un valor no válido («1,5»)"},
        {"<c r=\"D5\" t=\"x\"><v>1</v></c>", "la celda D5 tiene un tipo desconocido («x»)"},
        {"<c r=\"D5\" t=\"s\"/><v>1</v></c>",
         "el XML de la parte «xl/worksheets/sheet1.xml» está mal formado (línea 2: la etiqueta "
         "de cierre no corresponde)"},
    };
    std::string despues;
    for (int fila = 6; fila < 12; ++fila) {
        const std::string r = std::to_string(fila);
        despues += "<row r=\"" + r + "\"><c r=\"B" + r + "\"><v>0</v></c><c r=\"C" + r +
                   "\"><v>0</v></c></row>";
    }
    for (std::size_t i = 0; i < casos.size(); ++i) {
        // The number of the case goes into the folder's name, so a workbook is not written over
        // that of the case before.
        const auto ruta = CarpetaTemporal("formas" + std::to_string(i)) / "libro.xlsx";
        EscribirZip(ruta,
                    LibroMinimo("<row r=\"5\">" + casos[i].celda + "</row>" + despues, cadenas));
        std::string leido;
        try {
            leido = prueba::LibroLeido(AbrirLibro(ruta.string(), kRegional)).Texto(5, 4);
        } catch (const Error& e) {
            // The path changes from one case to another, so the common beginning is checked and
            // cut off; the table then needs to hold the reason alone.
            const std::string prefijo = "No se pudo leer el libro «" + ruta.string() + "»: ";
            leido = e.what();
            EXPECT_EQ(leido.substr(0, prefijo.size()), prefijo) << casos[i].celda;
            leido.erase(0, prefijo.size());
        }
        EXPECT_EQ(leido, casos[i].esperado) << casos[i].celda;
    }
}

// Of two cells at one place the last one with a value counts; cells may come in any order
// within their row.
TEST(LectorXlsx, CeldasRepetidasYDesordenadasEnSuFila) {
    // D5 is there twice with values and the second counts, 2. The second A5 has no value and must
    // not wipe out the 4 of the first. M5 comes before D5 in the file. Row 6 is missing, so D6
    // must be empty and not take anything from row 7.
    const std::string filas =
        "<row r=\"5\"><c r=\"M5\"><v>3</v></c><c r=\"D5\"><v>1</v></c><c r=\"D5\"><v>2</v>"
        "</c><c r=\"A5\"><v>4</v></c><c r=\"A5\"/></row><row r=\"7\"><c r=\"D7\"><v>7</v></c>"
        "</row>";
    EXPECT_EQ(
        Leer(LibroMinimo(filas),
             {{"D5", {5, 4}}, {"M5", {5, 13}}, {"A5", {5, 1}}, {"D6", {6, 4}}, {"D7", {7, 4}}},
             "repetidas"),
        (std::map<std::string, std::string>{
            {"D5", "2"}, {"M5", "3"}, {"A5", "4"}, {"D6", ""}, {"D7", "7"}}));
}

// Every row a source gives, with the texts of the walk's columns, "<error>" for a cell that
// fails; what reading the rows threw at the end.
// Every row the source gives and its cells; a source that starts again over its rows in order
// is followed from its first row again.
std::string Volcado(FuenteFilas& fuente) {
    std::string volcado;
    try {
        for (;;) {
            FilaHoja* fila = nullptr;
            try {
                // Only the restart is caught here; an error of the sheet itself goes to the outer
                // handler and ends the dump.
                fila = fuente.Siguiente();
            } catch (const FilasDeNuevo&) {
                // The rows dumped so far will come again, perhaps with cells they lacked. Keeping
                // them would put them in the dump twice.
                volcado.clear();
                continue;
            }
            if (fila == nullptr)
                break;
            volcado += std::to_string(fila->Numero()) + ":";
            for (const int columna : {1, 4, 6, 9, 11, 12, 13, 14, 15}) {
                try {
                    volcado += std::string(fila->Texto(columna)) + "|";
                } catch (const Error&) {
                    // A bad cell is marked in its place and the row goes on, so two dumps can
                    // still be compared cell by cell.
                    volcado += "<error>|";
                }
            }
            volcado += "\n";
        }
    } catch (const Error& e) {
        // The message goes after the rows already given, so a dump also tells how far the reading
        // got.
        volcado += e.what();
    }
    return volcado;
}

std::string VolcadoDe(const std::filesystem::path& ruta) {
    return Volcado(*AbrirLibro(ruta.string(), kRegional));
}

// Takes the full path of an import, as far as the finished list, where VolcadoDe looks at the rows
// of the source alone. The two together tell a fault in the rows from one in the list.
std::vector<FilaGuia> ManifiestoDe(const std::filesystem::path& ruta) {
    FilasEnMemoria lista;
    ImportarManifiesto(ruta.string(), lista, kRegional);
    return lista.filas;
}

// Rows, or cells of a row, that come after later rows are read as if they were in order: no row
// is handed over without them.
TEST(LectorXlsx, FilasFueraDeOrdenSeLeenEnOrden) {
    // Shared strings 0 and 1, which M6 and A7 refer to: the words by which the walk tells a
    // consolidated row and the rows under it.
    const std::string cadenas = "<si><t>CONSOLIDATED</t></si><si><t>NIL</t></si>";
    const auto fila = [](int n, const std::string& celdas) {
        return "<row r=\"" + std::to_string(n) + "\">" + celdas + "</row>";
    };
    const auto celda = [](const std::string& ref, const std::string& valor) {
        return "<c r=\"" + ref + "\"><v>" + valor + "</v></c>";
    };
    const std::string f5 = celda("A5", "45") + celda("D5", "1") + celda("M5", "7");
    const std::string f6a = celda("A6", "57") + celda("D6", "2");
    // Row 6 is kept in two parts, so that some cases can place its M6 after later rows. Handed
    // over without that cell, the row would not be known as a consolidated one.
    const std::string f6b = "<c r=\"M6\" t=\"s\"><v>0</v></c>";
    const std::string f7 =
        "<c r=\"A7\" t=\"s\"><v>1</v></c>" + celda("D7", "3") + celda("I7", "8") + celda("O7", "9");
    const std::string f9 = celda("D9", "4") + celda("F9", "5");
    const std::string enOrden = fila(5, f5) + fila(6, f6a + f6b) + fila(7, f7) + fila(9, f9);
    // All of these hold the same cells as enOrden, with whole rows or parts of rows moved. Parts
    // of one row repeat its number in a second row element, and the reader must bring them
    // together.
    const struct {
        const char* nombre;
        std::string filas;
    } casos[] = {
        {"una fila tras otra posterior",
         fila(5, f5) + fila(7, f7) + fila(9, f9) + fila(6, f6a + f6b)},
        {"filas al revés", fila(9, f9) + fila(7, f7) + fila(6, f6a + f6b) + fila(5, f5)},
        {"una celda tras filas posteriores",
         fila(5, f5) + fila(6, f6a) + fila(7, f7) + fila(9, f9) + fila(6, f6b)},
        {"una columna tras todas las filas",
         fila(5, celda("A5", "45") + celda("D5", "1")) + fila(6, f6a) +
             fila(7, "<c r=\"A7\" t=\"s\"><v>1</v></c>" + celda("D7", "3") + celda("I7", "8") +
                         celda("O7", "9")) +
             fila(9, f9) + fila(5, celda("M5", "7")) + fila(6, f6b)},
    };
    const auto carpeta = CarpetaTemporal("desorden");
    EscribirZip(carpeta / "en-orden.xlsx", LibroMinimo(enOrden, cadenas));
    // The sheet in order is the measure: its dump and its list are what the moved sheets must
    // give.
    const std::string esperado = VolcadoDe(carpeta / "en-orden.xlsx");
    const std::vector<FilaGuia> lista = ManifiestoDe(carpeta / "en-orden.xlsx");
    // Rows 5, 6, 7 and 9 give three entries, because the CONSOLIDATED row 6 is not listed. The
    // checks on the list itself keep the comparisons below from passing on two lists that are
    // equal but wrong.
    ASSERT_EQ(lista.size(), 3u);
    EXPECT_EQ(lista[1].Titulo(), "3");
    // The NIL row 7 refers to the consolidated row above it: the 57 of A6 and the 2 of D6 joined,
    // 572.
    EXPECT_EQ(lista[1].SubItem(2), "572");
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        EscribirZip(carpeta / "desordenado.xlsx", LibroMinimo(c.filas, cadenas));
        EXPECT_EQ(VolcadoDe(carpeta / "desordenado.xlsx"), esperado);
        EXPECT_EQ(ManifiestoDe(carpeta / "desordenado.xlsx"), lista);
    }
}

// The rows come one after another, each once, with the cells of its own row; then the end, and
// the end again.
TEST(LectorXlsx, FilasUnaTrasOtraHastaElFinal) {
    std::string filas;
    for (int fila = 5; fila <= 3000; ++fila) {
        // The value is ten times the row's number, so a cell handed over with another row, or a
        // row given twice, shows at once.
        filas += "<row r=\"" + std::to_string(fila) + "\"><c r=\"D" + std::to_string(fila) +
                 "\"><v>" + std::to_string(fila * 10) + "</v></c></row>";
    }
    const auto ruta = CarpetaTemporal("atras") / "libro.xlsx";
    EscribirZip(ruta, LibroMinimo(filas));
    auto fuente = AbrirLibro(ruta.string(), kRegional);
    for (std::uint32_t numero = 5; numero <= 3000; ++numero) {
        FilaHoja* fila = fuente->Siguiente();
        ASSERT_NE(fila, nullptr);
        ASSERT_EQ(fila->Numero(), numero);
        EXPECT_EQ(fila->Texto(4), std::to_string(numero * 10));
        // Columns A and B are never written in this sheet; they must be empty in each row, not
        // left over from somewhere else.
        EXPECT_EQ(fila->Texto(1), "");
        EXPECT_EQ(fila->Texto(2), "");
    }
    EXPECT_EQ(fuente->Siguiente(), nullptr);
    // Asking again after the end is allowed and gives null again.
    EXPECT_EQ(fuente->Siguiente(), nullptr);
}

// Sheets in the workbook's order, not by part name or sheetId; chart sheets passed over.
TEST(LectorXlsx, PrimeraHojaDeCalculoEnElOrdenDelLibro) {
    // The minimal workbook has a 1 in D5 of sheet1.xml. The workbook part is then rewritten to
    // list a chart sheet first, sheet2.xml second and sheet1.xml last, so 2 is the right answer
    // and 1 means that the order of the part names or of the relationships was followed.
    auto p = LibroMinimo("<row r=\"5\"><c r=\"D5\"><v>1</v></c></row>");
    for (auto& [nombre, contenido] : p) {
        if (nombre == "xl/workbook.xml") {
            contenido = Xml(std::string("<workbook xmlns=\"") + prueba::kNsHoja + "\" xmlns:r=\"" +
                            prueba::kNsRel +
                            "\"><sheets><sheet name=\"G\" sheetId=\"1\" r:id=\"rId7\"/>"
                            "<sheet name=\"B\" sheetId=\"2\" r:id=\"rId8\"/>"
                            "<sheet name=\"A\" sheetId=\"3\" r:id=\"rId1\"/></sheets></workbook>");
        } else if (nombre == "xl/_rels/workbook.xml.rels") {
            contenido = Relaciones({{"rId1", "worksheet", "worksheets/sheet1.xml"},
                                    {"rId7", "chartsheet", "chartsheets/sheet1.xml"},
                                    {"rId8", "worksheet", "worksheets/sheet2.xml"}});
        }
    }
    // The new parts are added once the loop is over: adding to the container while going through
    // it could leave the loop's references pointing at freed memory.
    p.emplace_back("xl/chartsheets/sheet1.xml", Xml("<chartsheet/>"));
    p.emplace_back("xl/worksheets/sheet2.xml",
                   Xml("<worksheet><sheetData><row r=\"5\"><c r=\"D5\"><v>2</v></c></row>"
                       "</sheetData></worksheet>"));
    EXPECT_EQ(Leer(p, {{"D5", {5, 4}}}, "orden").at("D5"), "2");
}

// The reason is a fragment that must appear somewhere in the message, not the whole of it; the
// beginning with the path is checked apart.
struct CasoMalo {
    const char* nombre;
    Partes partes;
    const char* razon;
};

TEST(LectorXlsx, LibrosMalosYHostilesDanUnMensajeClaro) {
    // 24 MiB of spaces: deflate makes them a tiny part of that, so the file is small and the
    // danger is in what comes out of it.
    const std::string bomba(24 << 20, ' ');
    auto sinHoja = LibroMinimo("");
    // The sheet is taken away while the workbook and its relationships go on naming it, so the
    // reader follows them to a part that is not there.
    std::erase_if(sinHoja, [](const auto& p) { return p.first == "xl/worksheets/sheet1.xml"; });
    // The first two cases keep the first four parts of the minimal workbook and write the sheet by
    // hand, so they depend on the order in which LibroMinimo lists its parts. The limits are tried
    // one step past the end: column XFE, row 1048577, and a cell without a reference after XFD.
    // Index 4000000000 does not fit a signed 32-bit integer and must still come out whole in the
    // message.
    const CasoMalo casos[] = {
        {"doctype",
         {LibroMinimo("")[0],
          LibroMinimo("")[1],
          LibroMinimo("")[2],
          LibroMinimo("")[3],
          {"xl/worksheets/sheet1.xml",
           "<?xml version=\"1.0\"?><!DOCTYPE w [<!ENTITY a \"aaaa\"><!ENTITY b \"&a;&a;&a;\">]>"
           "<worksheet><sheetData><row r=\"5\"><c r=\"D5\" t=\"inlineStr\"><is><t>&b;</t></is>"
           "</c></row></sheetData></worksheet>"}},
         "declaración de tipo de documento"},
        {"otra codificacion",
         {LibroMinimo("")[0],
          LibroMinimo("")[1],
          LibroMinimo("")[2],
          LibroMinimo("")[3],
          {"xl/worksheets/sheet1.xml",
           "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><worksheet><sheetData><row r=\"5\">"
           "<c r=\"D5\" "
           "t=\"inlineStr\"><is><t>Jos\xE9</t></is></c></row></sheetData></worksheet>"}},
         "el XML de la parte «xl/worksheets/sheet1.xml» usa la codificación «ISO-8859-1», que no "
         "se "
         "admite"},
        {"bomba", LibroMinimo(bomba), "posible bomba de descompresión"},
        {"referencia fuera", LibroMinimo("<row r=\"5\"><c r=\"XFE5\"><v>1</v></c></row>"),
         "fuera de A1:XFD1048576"},
        {"fila fuera", LibroMinimo("<row r=\"1048577\"><c><v>1</v></c></row>"),
         "número de fila no válido"},
        {"celda sin r tras XFD",
         LibroMinimo("<row r=\"5\"><c r=\"XFD5\"><v>1</v></c><c><v>2</v></c></row>"),
         "fuera de A1:XFD1048576"},
        {"xml roto", LibroMinimo("<row r=\"5\"><c r=\"D5\"><v>1</c></row>"), "mal formado"},
        {"falta la hoja", sinHoja, "falta la parte «xl/worksheets/sheet1.xml»"},
        {"cadena fuera de la tabla",
         LibroMinimo("<row r=\"5\"><c r=\"D5\" t=\"s\"><v>3</v></c></row>", "<si><t>a</t></si>"),
         "cadena compartida 3"},
        {"cadena lejana fuera de la tabla",
         LibroMinimo("<row r=\"5\"><c r=\"D5\" t=\"s\"><v>0</v></c><c r=\"F5\" t=\"s\">"
                     "<v>4000000000</v></c></row>",
                     "<si><t>a</t></si>"),
         "cadena compartida 4000000000"},
        {"sin tabla de cadenas", LibroMinimo("<row r=\"5\"><c r=\"D5\" t=\"s\"><v>0</v></c></row>"),
         "falta la tabla de cadenas compartidas"},
        {"numero no valido", LibroMinimo("<row r=\"5\"><c r=\"D5\"><v>1,5</v></c></row>"),
         "valor no válido («1,5»)"},
        {"xlsb",
         {{"_rels/.rels", Relaciones({{"rId1", "officeDocument", "xl/workbook.bin"}})},
          {"xl/workbook.bin", "binario"}},
         ".xlsb"},
        {"odf",
         {{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"}},
         "no es un libro de Excel"},
    };
    for (const auto& c : casos) {
        const auto ruta = CarpetaTemporal("malo") / "hostil.xlsx";
        EscribirZip(ruta, c.partes);
        const std::string mensaje = MensajeAlLeer(ruta);
        // rfind with position 0 can match only at the start, so this asks for a message that
        // begins with the prefix.
        EXPECT_EQ(mensaje.rfind("No se pudo leer el libro «" + ruta.string() + "»: ", 0), 0u)
            << c.nombre << ": " << mensaje;
        EXPECT_NE(mensaje.find(c.razon), std::string::npos) << c.nombre << ": " << mensaje;
    }
}

// The limit is on the size of the part once inflated: 5000 spaces take far fewer than 4096 bytes
// in the zip, and are refused all the same. With the limit at 1 MiB the same file is read, which
// shows that the limit was the cause.
TEST(LectorXlsx, TopePorParte) {
    const auto ruta = CarpetaTemporal("tope") / "libro.xlsx";
    EscribirZip(ruta, LibroMinimo(std::string(5000, ' ')));
    xlsx::LimitesLectura limites;
    limites.porParte = 4096;
    EXPECT_THROW(prueba::LibroLeido(AbrirLibroXlsx(ruta.string(), kRegional, limites)).Texto(5, 4),
                 Error);
    limites.porParte = 1 << 20;
    EXPECT_NO_THROW(
        prueba::LibroLeido(AbrirLibroXlsx(ruta.string(), kRegional, limites)).Texto(5, 4));
}

TEST(LectorXlsx, TextosLargosEnterosHastaElTopeDeMemoria) {
    const auto ruta = CarpetaTemporal("largos") / "libro.xlsx";
    const std::string largo(100000, 'x');
    // 100,000 characters are about three times what Excel lets a cell hold, and they must come
    // back entire.
    EscribirZip(ruta, LibroMinimo("<row r=\"5\"><c r=\"M5\" t=\"inlineStr\"><is><t>" + largo +
                                  "</t></is></c></row>"));
    EXPECT_EQ(prueba::LibroLeido(AbrirLibro(ruta.string(), kRegional)).Texto(5, 13), largo);

    // Far past Excel's own 32,767 characters a text is refused, never cut short.
    EscribirZip(ruta, LibroMinimo("<row r=\"5\"><c r=\"M5\" t=\"str\"><v>" +
                                  std::string((32u << 20) + 1, 'x') + "</v></c></row>"));
    xlsx::LimitesLectura limites;
    // The text past the limit is one repeated letter and shrinks about a thousandfold. Raising the
    // allowed ratio lets the reading reach the limit on texts instead of ending at the one on
    // decompression.
    limites.proporcion = 1u << 20;
    try {
        prueba::LibroLeido(AbrirLibroXlsx(ruta.string(), kRegional, limites)).Texto(5, 13);
        ADD_FAILURE();
    } catch (const Error& e) {
        // The message has to name the cell, which shows that the refusal came from the text's own
        // limit.
        EXPECT_NE(std::string(e.what()).find("M5 tiene un texto desmedido"), std::string::npos)
            << e.what();
    }
}

// A deflated sheet whose bytes are not what the archive's directory says of them is refused at
// its end; the rows before are not at stake here.
TEST(LectorXlsx, HojaQueNoCorrespondeAlDirectorioEstaDanada) {
    std::string filas;
    for (int fila = 5; fila < 3000; ++fila) {
        const auto n = std::to_string(fila);
        filas += "<row r=\"" + n + "\"><c r=\"D" + n + "\"><v>" + n + "</v></c></row>";
    }
    const auto carpeta = CarpetaTemporal("zipdanado");
    const auto buena = carpeta / "bueno.xlsx";
    EscribirZip(buena, LibroMinimo(filas));
    // The untouched file reads to its end, so the failures below come from the bytes changed and
    // not from the workbook.
    EXPECT_EQ(MensajeAlLeer(buena), "(se leyó)");

    const std::string original = Bytes(buena);
    const std::size_t central = EntradaCentral(original, "xl/worksheets/sheet1.xml");
    // Offset 42 of a central entry holds the position of the local header, where the same fields
    // have to be changed too.
    const std::size_t local = U32(original, central + 42);
    // Offset 10 holds the compression method and 8 is deflate. With a stored sheet the cases would
    // not put the inflating of the data to the test.
    ASSERT_EQ(original[central + 10], 8) << "la hoja debe ir comprimida";
    struct Caso {
        const char* nombre;
        std::size_t campo;  // in the central entry; the local header's is 2 bytes before
        // Added to the field modulo 2^32, except that 0 means to halve it.
        std::uint32_t cambio;
    };
    // Offsets 16, 20 and 24 hold the CRC, the compressed size and the inflated size. Adding ~0u,
    // which is 2^32 - 1, wraps around and takes away 1: a size of 1000 becomes 999.
    const Caso casos[] = {
        {"CRC", 16, 1},
        {"tamaño mayor", 24, 1},
        {"tamaño menor", 24, ~0u},
        {"comprimido cortado a la mitad", 20, 0},
    };
    for (const Caso& c : casos) {
        std::string zip = original;
        std::uint32_t valor = U32(zip, central + c.campo);
        valor = c.cambio == 0 ? valor / 2 : valor + c.cambio;
        PonerU32(zip, central + c.campo, valor);
        // Both headers get the same wrong value. They agree with each other, so it is the data
        // that has to give the fault away.
        PonerU32(zip, local + c.campo - 2, valor);
        const auto ruta = carpeta / "danado.xlsx";
        EscribirArchivo(ruta, zip);
        const std::string mensaje = MensajeAlLeer(ruta);
        EXPECT_NE(mensaje.find(
                      "los datos comprimidos de la parte «xl/worksheets/sheet1.xml» están dañados"),
                  std::string::npos)
            << c.nombre << ": " << mensaje;
    }
}

// These files fail at opening, before there is a sheet. The length 11 given with texto.xlsx keeps
// the null byte and what follows it; the literal by itself would end at GUIA.
TEST(LectorXlsx, ArchivosQueNoSonLibros) {
    const auto carpeta = CarpetaTemporal("nolibros");
    // A password-protected .xlsx is a compound file: the .xls reader's tests hold that case.
    // Text is read as a .csv: bytes that are neither text nor a workbook are refused.
    EscribirArchivo(carpeta / "texto.xlsx", std::string("GUIA\0PESO\x01\x02", 11));
    EscribirArchivo(carpeta / "vacio.xlsx", "");

    const auto buena = carpeta / "bueno.xlsx";
    EscribirZip(buena, LibroMinimo("<row r=\"5\"><c r=\"D5\"><v>1</v></c></row>"));
    const std::string bytes = Bytes(buena);
    // A zip keeps its directory at the end, so half a file still begins like a zip but cannot be
    // listed: the message must say it is damaged, not that it is another kind of file.
    EscribirArchivo(carpeta / "cortado.xlsx", bytes.substr(0, bytes.size() / 2));

    // The empty name stands for the folder itself, since carpeta / "" is still a path to the
    // folder.
    const std::pair<const char*, const char*> casos[] = {
        {"texto.xlsx", "no es un libro de Excel"},
        {"vacio.xlsx", "vacío"},
        {"cortado.xlsx", "dañado"},
        {"no-existe.xlsx", "no existe"},
        {"", "es una carpeta"},
    };
    for (const auto& [archivo, razon] : casos) {
        const std::string mensaje = MensajeAlAbrir(carpeta / archivo);
        EXPECT_NE(mensaje.find("No se pudo leer el libro «"), std::string::npos) << mensaje;
        EXPECT_NE(mensaje.find(razon), std::string::npos) << archivo << ": " << mensaje;
    }
    // The format is told by the first bytes, whatever the extension says.
    std::filesystem::copy_file(buena, carpeta / "bueno.xls");
    EXPECT_EQ(
        prueba::LibroLeido(AbrirLibro((carpeta / "bueno.xls").string(), kRegional)).Texto(5, 4),
        "1");
}

// Zips that are workbooks of another kind are told by their parts (libzip deflates the .ods
// "mimetype", so its first bytes do not show it): each goes to its own reader, which reads its
// parts as its format has them.
TEST(LectorXlsx, OtrosLibrosEnUnZip) {
    const auto carpeta = CarpetaTemporal("otroszip");
    const std::string rels =
        "<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/"
        "package/2006/relationships\"><Relationship Id=\"rId1\" Type=\"http://"
        "schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
        "Target=\"xl/workbook.bin\"/></Relationships>";
    // The 64 bytes are not valid records. The message expected is about a type of record, which
    // can only come from reading the binary part.
    EscribirZip(carpeta / "binario.xlsx", {{"[Content_Types].xml", "<Types/>"},
                                           {"_rels/.rels", rels},
                                           {"xl/workbook.bin", std::string(64, '\x83')}});
    // Among the hostile workbooks, a zip with this mimetype and nothing else is refused as not
    // being an Excel one. Here there is a content.xml too, and the complaint is that it has no
    // sheets.
    EscribirZip(carpeta / "hoja.xlsx",
                {{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"},
                 {"content.xml", "<office:document-content/>"},
                 {"META-INF/manifest.xml", "<manifest/>"}});
    const std::pair<const char*, const char*> casos[] = {
        {"binario.xlsx", "la parte «xl/workbook.bin» tiene un tipo de registro no válido"},
        {"hoja.xlsx", "el libro no tiene ninguna hoja de cálculo"},
    };
    for (const auto& [archivo, razon] : casos) {
        const std::string mensaje = MensajeAlAbrir(carpeta / archivo);
        EXPECT_NE(mensaje.find("No se pudo leer el libro «"), std::string::npos) << mensaje;
        EXPECT_NE(mensaje.find(razon), std::string::npos) << archivo << ": " << mensaje;
    }
}

// The walk reads the sheet as it goes: a cell that cannot be read stops it there, the rows
// before stay, and a row stopped at a sub-item stays unticked with the sub-items before it.
TEST(LectorXlsx, ElRecorridoSeDetieneEnLaCeldaQueFalla) {
    // Row 6 is left open on purpose: each case adds its own I6 and closes the row. The A, D and F
    // cells before it are good, so they must be in the list when I6 fails.
    const std::string antes =
        "<row r=\"5\"><c r=\"A5\" t=\"inlineStr\"><is><t>045</t></is></c><c r=\"D5\"><v>1</v></c>"
        "</row><row r=\"6\"><c r=\"A6\" t=\"inlineStr\"><is><t>NIL</t></is></c>"
        "<c r=\"D6\"><v>2</v></c><c r=\"F6\" t=\"inlineStr\"><is><t>SCL</t></is></c>";
    const auto ruta = CarpetaTemporal("recorrido") / "libro.xlsx";
    const std::string prefijo = "No se pudo leer el libro «" + ruta.string() + "»: ";
    const struct {
        const char* nombre;
        std::string i6;
        // The whole message. An error value keeps the automation's words with no mention of the
        // file, while the other faults begin with its path.
        std::string mensaje;
    } casos[] = {
        {"valor de error", "<c r=\"I6\" t=\"e\"><v>#REF!</v></c>",
         "Could not convert variant of type (Dispatch) into type (OleStr)\nHoja M, celda I6"},
        {"número no válido", "<c r=\"I6\"><v>1,5</v></c>",
         prefijo + "la celda I6 tiene un valor no válido («1,5»)"},
        {"tipo desconocido", "<c r=\"I6\" t=\"x\"><v>1</v></c>",
         prefijo + "la celda I6 tiene un tipo desconocido («x»)"},
        {"cadena que falta", "<c r=\"I6\" t=\"s\"><v>0</v></c>",
         prefijo + "falta la tabla de cadenas compartidas"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        EscribirZip(ruta, LibroMinimo(antes + c.i6 + "</row>"));
        // A new source and a new list for each case, as a source is read once and forward, and the
        // list keeps what a stopped walk left in it.
        auto fuente = AbrirLibro(ruta.string(), kRegional);
        FilasEnMemoria lista;
        try {
            LeerManifiesto(*fuente, lista);
            // Getting here means that the walk accepted the bad cell; without this line the case
            // could pass with no error at all.
            ADD_FAILURE();
        } catch (const Error& e) {
            EXPECT_EQ(std::string(e.what()), c.mensaje);
        }
        ASSERT_EQ(lista.filas.size(), 2u);
        EXPECT_TRUE(lista.filas[0].Marcada());
        EXPECT_EQ(lista.filas[1].Titulo(), "2");
        // The third sub-item is 045 and 1, the A5 and D5 of the row above, because row 6 is marked
        // NIL. It is there although I6 failed.
        EXPECT_EQ(prueba::SubItems(lista.filas[1]), (std::vector<std::string>{"", "SCL", "0451"}));
        EXPECT_FALSE(lista.filas[1].Marcada());
    }

    // Malformed XML further down: the rows before it are complete, the walk stops at it.
    EscribirZip(ruta, LibroMinimo(antes + "</row><row r=\"7\"><c r=\"D7\"><v>3</v></c><c></row>"));
    auto fuente = AbrirLibro(ruta.string(), kRegional);
    FilasEnMemoria lista;
    try {
        LeerManifiesto(*fuente, lista);
        ADD_FAILURE();
    } catch (const Error& e) {
        EXPECT_EQ(std::string(e.what()),
                  prefijo +
                      "el XML de la parte «xl/worksheets/sheet1.xml» está mal formado "
                      "(línea 2: la etiqueta de cierre no corresponde)");
    }
    // Row 7 is not in the list although its D7 came before the fault: a row is not handed over
    // until it has been read to its end. Row 6 is whole this time, and so it is ticked.
    ASSERT_EQ(lista.filas.size(), 2u);
    EXPECT_TRUE(lista.filas[1].Marcada());
}

// Numbers as writers store them and as nobody does: each cell reads as the number the text
// stands for, whichever way the reader parses it.
TEST(LectorXlsx, NumerosEnCualquierForma) {
    // A fixed seed, and plain remainders instead of the library's distributions, whose results
    // differ between implementations: the same texts are tried wherever the test runs.
    std::mt19937 azar(20261216);
    // Forms chosen by hand: zeros in front, a point at either end, exponents, signs, and numbers
    // of 15 and 16 digits, on both sides of the precision with which a number is given.
    std::vector<std::string> textos = {"0",
                                       "-0",
                                       "007",
                                       "1.",
                                       ".5",
                                       "1e3",
                                       "-1.5E-3",
                                       "+1",
                                       "0.1",
                                       "123456789012345",
                                       "1234567890123456",
                                       "0.000000000000001",
                                       "99999999999999.9",
                                       "-12.50"};
    for (int i = 0; i < 3000; ++i) {
        std::string t = azar() % 4 == 0 ? "-" : "";
        const int digitos = 1 + static_cast<int>(azar() % 18);
        // A point at position 0 or after the last digit is not written, so some of the texts are
        // whole numbers. With four digits, 2 gives a form like 12.34, while 0 and 4 give one like
        // 1234.
        const int punto = static_cast<int>(azar() % (digitos + 1));
        for (int d = 0; d < digitos; ++d) {
            if (d == punto && d > 0)
                t += '.';
            t += static_cast<char>('0' + azar() % 10);
        }
        textos.push_back(t);
    }
    std::string filas;
    for (std::size_t i = 0; i < textos.size(); ++i) {
        // Text i goes in column L of row 5 + i, which is how the loop below finds it again.
        filas += "<row r=\"" + std::to_string(5 + i) + "\"><c r=\"L" + std::to_string(5 + i) +
                 "\"><v>" + textos[i] + "</v></c></row>";
    }
    const auto ruta = CarpetaTemporal("numeros") / "libro.xlsx";
    EscribirZip(ruta, LibroMinimo(filas));
    prueba::LibroLeido fuente(AbrirLibro(ruta.string(), kRegional));
    for (std::size_t i = 0; i < textos.size(); ++i) {
        const std::string& t = textos[i];
        double numero = 0;
        // The standard library is the judge of what is a number, and it must use up the whole
        // text. It takes 1. and .5 but not +1, so for that one the expected result is the reader's
        // refusal.
        const auto [fin, ec] = std::from_chars(t.data(), t.data() + t.size(), numero);
        std::string esperado;
        if (ec != std::errc() || fin != t.data() + t.size()) {
            esperado = "No se pudo leer el libro «" + ruta.string() + "»: la celda L" +
                       std::to_string(5 + i) + " tiene un valor no válido («" + t + "»)";
        } else {
            // The formatting is the program's own on both sides, so a difference here means that
            // the text was parsed to another number.
            esperado = TextoDeValor({ValorCelda::Tipo::Numero, numero, ""}, kRegional);
        }
        std::string leido;
        // A refused value such as +1 throws, and the loop goes on to the next rows: one bad cell
        // must not spoil those that follow.
        try {
            leido = fuente.Texto(static_cast<int>(5 + i), 12);
        } catch (const Error& e) {
            leido = e.what();
        }
        EXPECT_EQ(leido, esperado) << t;
    }
}

// Writes a manifest of `filas` direct waybill rows with libxlsxwriter.
void EscribirManifiesto(const std::string& ruta, int filas) {
    lxw_workbook* libro = workbook_new(ruta.c_str());
    lxw_worksheet* hoja = workbook_add_worksheet(libro, "Manifiesto");
    for (int i = 0; i < filas; ++i) {
        // Row index 4 is row 5 of the sheet, where the walk begins. Nothing is written above it,
        // so the sheet has exactly one row element for each waybill.
        const auto fila = static_cast<lxw_row_t>(4 + i);
        worksheet_write_string(hoja, fila, 0, "045", nullptr);
        worksheet_write_string(hoja, fila, 3, ("1234-" + std::to_string(i)).c_str(), nullptr);
        worksheet_write_string(hoja, fila, 8, ("CONSIGNATARIO " + std::to_string(i)).c_str(),
                               nullptr);
        // The value changes with the row, as do the waybill and the consignee, so that rows given
        // in another order make a different list.
        worksheet_write_number(hoja, fila, 11, i * 0.5, nullptr);
        worksheet_write_string(hoja, fila, 12, "MERCADERIA GENERAL", nullptr);
    }
    // ASSERT_EQ leaves with a bare return, which is why this function returns nothing. A failure
    // ends the function, not the test that called it.
    ASSERT_EQ(workbook_close(libro), LXW_NO_ERROR);
}

// A sheet's XML as libxlsxwriter writes it: what comes before its rows, each <row> element, and
// what comes after them.
struct FilasXml {
    std::string antes;
    std::vector<std::string> filas;
    std::string despues;

    // With the rows untouched this gives back the text that Separar was given, so a change in the
    // sheet can come only from what a case did to its rows.
    std::string Unidas() const {
        std::string xml = antes;
        for (const std::string& fila : filas)
            xml += fila;
        return xml + despues;
    }
};

FilasXml Separar(const std::string& xml) {
    FilasXml partes;
    std::size_t i = xml.find("<row ");
    partes.antes = xml.substr(0, i);
    // Takes the rows while one follows directly on another; the first thing that is not a row
    // begins `despues`. Each row must have its own closing tag, and the 6 is the length of that
    // tag.
    while (i != std::string::npos && xml.compare(i, 5, "<row ") == 0) {
        const std::size_t fin = xml.find("</row>", i) + 6;
        partes.filas.push_back(xml.substr(i, fin - i));
        i = fin;
    }
    partes.despues = xml.substr(i);
    return partes;
}

// The row's number and its cells, out of its element.
std::pair<std::string, std::vector<std::string>> NumeroYCeldas(const std::string& fila) {
    // The first r=" in the element is the row's own, since the row's tag comes before its cells;
    // the 3 skips those characters.
    const std::size_t r = fila.find("r=\"") + 3;
    std::string numero = fila.substr(r, fila.find('"', r) - r);
    std::vector<std::string> celdas;
    // The 4 is the length of </c>. Cells must have a closing tag: one closed in its own opening
    // tag would be taken together with the next one.
    for (std::size_t i = fila.find("<c "); i != std::string::npos; i = fila.find("<c ", i)) {
        const std::size_t fin = fila.find("</c>", i) + 4;
        celdas.push_back(fila.substr(i, fin - i));
        i = fin;
    }
    return {std::move(numero), std::move(celdas)};
}

// Builds the row again from its number and cells alone; other attributes the row had are left out.
std::string Fila(const std::string& numero, const std::vector<std::string>& celdas) {
    std::string fila = "<row r=\"" + numero + "\">";
    for (const std::string& c : celdas)
        fila += c;
    return fila + "</row>";
}

// Writers other than spreadsheet programs may put rows, or cells of a row, after later rows: a
// sheet written by libxlsxwriter, its rows then moved about in its XML, gives the rows and the
// list of the sheet as written.
TEST(LectorXlsx, HojaDeOtroProgramaConFilasFueraDeOrden) {
    using Cambio = std::function<void(std::vector<std::string>&)>;
    const struct {
        const char* nombre;
        int filas;
        // Works in place on the row elements, as text, before the sheet is put together again.
        Cambio cambio;
    } casos[] = {
        {"filas al revés", 1500,
         [](std::vector<std::string>& filas) { std::reverse(filas.begin(), filas.end()); }},
        {"la primera fila al final", 1500,
         [](std::vector<std::string>& filas) {
             // Turning the rows by one puts the first at the end and leaves the others in order,
             // so the reader learns of it at the very last element.
             std::rotate(filas.begin(), filas.begin() + 1, filas.end());
         }},
        {"la columna M tras todas las filas", 1500,
         [](std::vector<std::string>& filas) {
             // The cells taken out are gathered here and added after the loop: adding to `filas`
             // inside it would invalidate the reference to the current row.
             std::vector<std::string> columna;
             for (std::string& fila : filas) {
                 auto [numero, celdas] = NumeroYCeldas(fila);
                 const auto m = std::find_if(celdas.begin(), celdas.end(), [](const auto& c) {
                     return c.starts_with("<c r=\"M");
                 });
                 if (m == celdas.end())
                     continue;
                 // The cell is copied before the erase, which invalidates the iterator to it. The
                 // number goes with it, so the same row appears twice in the sheet, once without M
                 // and once with M alone.
                 columna.push_back(Fila(numero, {*m}));
                 celdas.erase(m);
                 fila = Fila(numero, celdas);
             }
             filas.insert(filas.end(), columna.begin(), columna.end());
         }},
        {"una fila partida tras cien más", 1500,
         [](std::vector<std::string>& filas) {
             // Index 3 is row 8 of the sheet. Its first two cells, A and D, stay where they were;
             // the other three go in before index 104, with the hundred rows from index 4 to 103
             // in between.
             auto [numero, celdas] = NumeroYCeldas(filas[3]);
             filas[3] = Fila(numero, {celdas.begin(), celdas.begin() + 2});
             filas.insert(filas.begin() + 104, Fila(numero, {celdas.begin() + 2, celdas.end()}));
         }},
        {"hoja grande con la primera fila tras mil más", 20000,
         [](std::vector<std::string>& filas) {
             // Only the first 1001 elements are turned, so the first row ends at index 1000, with
             // a thousand rows before it and the rest of the sheet in order after it.
             std::rotate(filas.begin(), filas.begin() + 1, filas.begin() + 1001);
         }},
        // Met once the walk has taken thousands of rows: it starts over.
        {"hoja grande con parte de una fila tras quince mil más", 20000,
         [](std::vector<std::string>& filas) {
             // The cells are split as in the smaller case, but in row 11 and about fifteen
             // thousand rows apart, so the row has long been handed over when its other half turns
             // up.
             auto [numero, celdas] = NumeroYCeldas(filas[6]);
             filas[6] = Fila(numero, {celdas.begin(), celdas.begin() + 2});
             filas.insert(filas.begin() + 15006, Fila(numero, {celdas.begin() + 2, celdas.end()}));
         }},
        // Without its waybill numbers the walk finds blank rows and ends at once; the rest of
        // the sheet still tells it the rows were not whole.
        {"hoja grande con la columna D tras todas las filas", 20000,
         [](std::vector<std::string>& filas) {
             std::vector<std::string> columna;
             for (std::string& fila : filas) {
                 auto [numero, celdas] = NumeroYCeldas(fila);
                 const auto d = std::find_if(celdas.begin(), celdas.end(), [](const auto& c) {
                     return c.starts_with("<c r=\"D");
                 });
                 if (d == celdas.end())
                     continue;
                 columna.push_back(Fila(numero, {*d}));
                 celdas.erase(d);
                 fila = Fila(numero, celdas);
             }
             filas.insert(filas.end(), columna.begin(), columna.end());
         }},
    };
    const auto carpeta = CarpetaTemporal("otro-programa");
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        const auto escrito = carpeta / "escrito.xlsx";
        EscribirManifiesto(escrito.string(), c.filas);
        // All the parts are taken from the file as written and only the sheet is replaced, so
        // styles, strings and relationships stay the same in both files.
        Partes partes = prueba::LeerZip(escrito);
        const auto hoja = std::find_if(partes.begin(), partes.end(), [](const auto& p) {
            return p.first == "xl/worksheets/sheet1.xml";
        });
        ASSERT_NE(hoja, partes.end());
        FilasXml xml = Separar(hoja->second);
        // Makes sure the text was cut into the rows expected; otherwise a case could move nothing
        // and still pass.
        ASSERT_EQ(xml.filas.size(), static_cast<std::size_t>(c.filas));
        c.cambio(xml.filas);
        hoja->second = xml.Unidas();
        const auto movido = carpeta / "movido.xlsx";
        EscribirZip(movido, partes);

        const std::vector<FilaGuia> lista = ManifiestoDe(escrito);
        // Guards the comparisons below: two lists that are equal because both are empty or cut
        // short would prove nothing.
        ASSERT_EQ(lista.size(), static_cast<std::size_t>(c.filas));
        EXPECT_EQ(ManifiestoDe(movido), lista);
        // The rows are compared as well as the list, since a fault in a cell that the list does
        // not show would otherwise go unseen.
        EXPECT_EQ(VolcadoDe(movido), VolcadoDe(escrito));
    }
}

// Counts what the reader tells; asks it to stop once it has told of half the bytes, if told to.
class Observador : public ProgresoLectura {
  public:
    explicit Observador(bool pararAMitad = false) : pararAMitad_(pararAMitad) {}
    void Avance(std::uint64_t hecho, std::uint64_t total) override {
        // What is told must stay within the total and never go back; both are checked at each
        // notice, including those of an import that is then stopped.
        EXPECT_LE(hecho, total);
        EXPECT_GE(hecho, hecho_);
        hecho_ = hecho;
        mitad_ = hecho >= total / 2;
        ++avisos;
    }
    // Stays false until a notice has told of half the bytes, so the stop always falls in the
    // middle of the reading and not before its start.
    bool Cancelado() const override { return pararAMitad_ && mitad_; }
    int avisos = 0;

  private:
    bool pararAMitad_;
    bool mitad_ = false;
    std::uint64_t hecho_ = 0;
};

TEST(LectorXlsx, ProgresoYCancelacion) {
    const std::string ruta = (CarpetaTemporal("progreso") / "grande.xlsx").string();
    constexpr int kFilas = 40000;
    EscribirManifiesto(ruta, kFilas);

    Observador observador;
    FilasEnMemoria lista;
    ImportarManifiesto(ruta, lista, kRegional, &observador);
    EXPECT_EQ(lista.filas.size(), static_cast<std::size_t>(kFilas));
    EXPECT_GE(observador.avisos, 3);  // some megabytes of sheet, told every one

    // A stop asked for ends the walk as an error does, with the rows read so far kept.
    Observador cancela(true);
    FilasEnMemoria parcial;
    try {
        ImportarManifiesto(ruta, parcial, kRegional, &cancela);
        ADD_FAILURE();
    } catch (const LecturaCancelada& e) {
        EXPECT_STREQ(e.what(), "Lectura cancelada.");
    }
    // Some rows but not all: the stop took effect before the end, and what was read before it is
    // still in the list.
    EXPECT_GT(parcial.filas.size(), 0u);
    EXPECT_LT(parcial.filas.size(), static_cast<std::size_t>(kFilas));
}

}  // namespace
}  // namespace manifiesto
