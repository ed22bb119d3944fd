/*
 * Checks how an HTML page becomes rows: the layout of its first table, the text of its cells, its
 * character set and the reasons for refusing it. Filas saves a page, opens it with AbrirLibro and
 * has FilasComoTexto write each row as its number and the read columns that hold text. Tables of
 * cases compare those lines, or part of the error message. The last test has other programs write
 * one sheet both as a page and as .xlsx, and expects the same rows from both but for known
 * differences.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "apoyo/directorio_temporal.h"
#include "apoyo/escritor_npm.h"
#include "apoyo/ssconvert.h"
#include "base/error.h"
#include "import/abrir_libro.h"
#include "import/filas_como_texto.h"

namespace manifiesto {
namespace {

using Lista = std::vector<std::string>;

// The settings for the case with the decimal comma, where 1.234,5 becomes 1234,5 while 1,234.5 is
// no number and stays as text.
ConfiguracionRegional Coma() {
    ConfiguracionRegional regional;
    regional.separadorDecimal = ",";
    regional.separadorMiles = ".";
    regional.separadorLista = ";";
    return regional;
}

// The page's rows as the walk sees them, opened as the "Excel" command opens any file.
Lista Filas(const std::string& bytes, const ConfiguracionRegional& regional = {}) {
    const prueba::DirectorioTemporal carpeta;
    // The name ends in .xls while the content is HTML, so these cases also need AbrirLibro to
    // recognise a page by what it holds.
    const auto ruta = carpeta.Escribir("pagina.xls", bytes);
    auto fuente = AbrirLibro(ruta.string(), regional);
    return prueba::FilasComoTexto(*fuente);
}

// Six cells, for columns A to F: the walk reads A, D and F of them.
std::string Seis(const std::string& a, const std::string& d, const std::string& f) {
    // The fixed letters b, c and e fill columns that are not read, so they must not turn up in an
    // expected row.
    return "<td>" + a + "</td><td>b</td><td>c</td><td>" + d + "</td><td>e</td><td>" + f + "</td>";
}

TEST(LectorHtml, CasosDeTablas) {
    // Spans move the cells that follow. With a rowspan of 2 in column A, the second row starts at
    // B: b2, c2, d2, e2, f2 land in B to F, and the row reads D=d2 F=f2. Were A not held, e2 would
    // land in D. In the next row down A is free again. A row with nothing in the columns read
    // gives no line but keeps its number, so the one after it is 3.
    const struct {
        const char* nombre;
        // Blanks and line breaks in the source shrink to one space, while br and the end of a
        // paragraph break the line; a cell with only a non-breaking space counts as empty. A table
        // inside a cell becomes that cell's text and adds no rows. In the page as Excel saves it,
        // the shown text 12,50 wins over the x:num attribute, and the row between the conditional
        // marks is not counted.
        std::string pagina;
        Lista filas;
        // Cases that leave this out get false, and with it the default settings.
        bool coma = false;
    } casos[] = {
        {"celdas y filas sin cerrar",
         "<html><body><table><tr><td>a<td>b<td>c<td>d<tr><td>x</table></body></html>",
         {"1: A=a D=d", "2: A=x"}},
        {"colspan", "<table><tr><td colspan=3>a<td>d<td>e<td>f</table>", {"1: A=a D=d F=f"}},
        {"rowspan reserva las columnas de abajo",
         "<table><tr><td rowspan=\"2\">a</td><td>b</td><td>c</td><td>d</td></tr>"
         "<tr><td>b2</td><td>c2</td><td>d2</td><td>e2</td><td>f2</td></tr></table>",
         {"1: A=a D=d", "2: D=d2 F=f2"}},
        {"rowspan y colspan juntos",
         "<table><tr><td rowspan=2 colspan=2>a<td>c<td>d<tr><td>c2<td>d2<td>e2<td>f2</table>",
         {"1: A=a D=d", "2: D=d2 F=f2"}},
        {"una fila debajo del rowspan ya libre",
         "<table><tr><td rowspan=2>a<td>b<tr><td>b2<tr><td>a3<td>b3<td>c3<td>d3</table>",
         {"1: A=a", "3: A=a3 D=d3"}},
        {"referencias",
         "<table><tr><td>A&amp;B &lt;C&gt; &quot;x&quot; &apos;y&apos; PE&Ntilde;A "
         "&aacute;&#233;&#xF1;&#150; &euro;&nbsp;5 &copy &bogus; & solo</td></tr></table>",
         {"1: A=A&B <C> \"x\" 'y' PEÑA áéñ– € 5 © &bogus; & solo"}},
        {"espacios y saltos como en un navegador",
         "<table><tr><td>\n  ROPA   <b>USADA</b>\n<br>  SEGUNDA\tL&Iacute;NEA  <br></td></tr>"
         "<tr><td><p>uno</p><p>dos</p>tres</td></tr><tr><td> &nbsp; </td><td>x</td></tr></table>",
         {"1: A=ROPA USADA\nSEGUNDA LÍNEA", "2: A=uno\ndos\ntres"}},
        {"números por la configuración regional",
         "<table><tr>" + Seis(" 1,234.5 ", "045", "04/03/2026") + "</tr><tr>" +
             Seis("-12", "1.5E3", "12 kg") + "</tr></table>",
         {"1: A=1234.5 D=045 F=04/03/2026", "2: A=-12 D=1500 F=12 kg"}},
        {"números con coma decimal",
         "<table><tr>" + Seis("1.234,5", "1,234.5", "0,0625") + "</tr></table>",
         {"1: A=1234,5 D=1,234.5 F=0,0625"},
         true},
        {"comentarios, guiones y estilos no son la tabla",
         "<!DOCTYPE html><!-- <table><tr><td>no</td></tr></table> --><html><head>"
         "<script>var t = \"<table><tr><td>no\";</script><style>td { x: '</table>' }</style>"
         "<title><table></title></head><body><?php echo 1 ?><table><tr><td>sí</td></tr></table>",
         {"1: A=sí"}},
        {"solo la primera tabla",
         "<table><tr><td>primera</td></tr></table><table><tr><td>segunda</td></tr></table>",
         {"1: A=primera"}},
        {"tabla dentro de una celda",
         "<table><tr><td><table><tr><td>x</td><td>y</td></tr><tr><td>z</td></tr></table></td>"
         "<td>b</td><td>c</td><td>d</td></tr></table>",
         {"1: A=x y\nz D=d"}},
        {"XHTML",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<html "
         "xmlns=\"http://www.w3.org/1999/xhtml\"><body><table><tbody><tr><td>a<br/>b</td></tr>"
         "</tbody></table></body></html>",
         {"1: A=a\nb"}},
        {"cabecera, cuerpo y título",
         "<TABLE><CAPTION>Manifiesto</CAPTION><THEAD><TR><TH>GU&Iacute;A</TH></TR></THEAD>"
         "<TBODY><TR><TD>1</TD></TR></TBODY></TABLE>",
         {"1: A=GUÍA", "2: A=1"}},
        {"atributos de toda forma",
         "<table><tr><td class=x title=\"a>b\" data-v='c>d' colspan = 2 >a<td>c<td "
         "nowrap>d</table>",
         {"1: A=a D=d"}},
        {"comillas sin escapar en un atributo",
         "<table><tr><td data-v=\"x<y & \"z\" ñ\" id=\"sjs-A1\">x&lt;y</td></tr></table>",
         {"1: A=x<y"}},
        {"filas vacías cuentan",
         "<table><tr></tr><tr><td></td></tr><tr><td>a</tr></table>",
         {"3: A=a"}},
        {"celda sin fila", "<table><td>a</td></table>", {"1: A=a"}},
        {"un < suelto es texto", "<table><tr><td>a < b <3</td></tr></table>", {"1: A=a < b <3"}},
        {"página como la guarda Excel",
         "<html xmlns:o=\"urn:schemas-microsoft-com:office:office\" "
         "xmlns:x=\"urn:schemas-microsoft-com:office:excel\"><head><!--[if gte mso 9]><xml>"
         "<x:ExcelWorkbook><x:ExcelWorksheets><x:ExcelWorksheet><x:Name>Hoja1</x:Name>"
         "</x:ExcelWorksheet></x:ExcelWorksheets></x:ExcelWorkbook></xml><![endif]--></head>"
         "<body><table x:str border=0><![if supportMisalignedColumns]><tr height=0><td "
         "width=64></td></tr><![endif]><tr><td class=xl65 x:num=\"12.5\">12,50<o:p></o:p></td>"
         "<td>b</td><td>c</td><td x:str=\"'045\">045<o:p></o:p></td></tr></table>",
         {"1: A=12,50 D=045"}},
        {"sin tabla", "<html><body><p>nada</p></body></html>", {}},
        {"tabla sin cerrar al final del archivo",
         "<table><tr><td>a<td>b<td>c<td>d",
         {"1: A=a D=d"}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        EXPECT_EQ(Filas(c.pagina, c.coma ? Coma() : ConfiguracionRegional{}), c.filas);
    }
}

TEST(LectorHtml, JuegoDeCaracteres) {
    // A byte order mark outweighs the meta, and a meta outweighs guessing. With neither, the bytes
    // decide: D1 followed by the letter A is not valid UTF-8, so it reads as Ñ of Windows-1252,
    // while C3 91 is the same letter in UTF-8. Even in a page declared as UTF-8, a stray E9 still
    // reads as é. In ISO-8859-15, A4 is the euro sign.
    const struct {
        const char* nombre;
        std::string pagina;
        Lista filas;
    } casos[] = {
        {"meta charset windows-1252",
         "<html><head><meta charset=\"windows-1252\"></head><body><table><tr><td>PE\xD1"
         "A \x80 \xE1</td></tr></table>",
         {"1: A=PEÑA € á"}},
        {"meta http-equiv ISO-8859-1",
         "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; "
         "charset=ISO-8859-1\"></head><body><table><tr><td>CAMI\xD3N</td></tr></table>",
         {"1: A=CAMIÓN"}},
        {"ISO-8859-15",
         "<meta charset=iso-8859-15><table><tr><td>\xA4 \xBD</td></tr></table>",
         {"1: A=€ œ"}},
        {"UTF-8 sin meta",
         "<table><tr><td>PE\xC3\x91"
         "A</td></tr></table>",
         {"1: A=PEÑA"}},
        {"Windows-1252 sin meta",
         "<table><tr><td>PE\xD1"
         "A</td></tr></table>",
         {"1: A=PEÑA"}},
        {"la marca de orden manda sobre el meta",
         "\xEF\xBB\xBF<meta charset=windows-1252><table><tr><td>PE\xC3\x91"
         "A</td></tr></table>",
         {"1: A=PEÑA"}},
        {"meta UTF-8 con un byte suelto",
         "<meta charset=utf-8><table><tr><td>\xC3\xA1 \xE9</td></tr></table>",
         {"1: A=á é"}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        EXPECT_EQ(Filas(c.pagina), c.filas);
    }
}

TEST(LectorHtml, RechazosConSuMotivo) {
    const struct {
        const char* nombre;
        std::string pagina;
        // Only a part of the message, since the full text also carries the path of the temporary
        // file.
        const char* motivo;
    } casos[] = {
        {"juego de caracteres desconocido",
         "<html><head><meta charset=\"Shift_JIS\"></head><table><tr><td>a</td></tr></table>",
         "la página está escrita en el juego de caracteres «Shift_JIS», que este programa no lee"},
        {"texto desmedido",
         "<table><tr><td>" + std::string((std::size_t{32} << 20) + 1, 'x') + "</td></tr></table>",
         "texto desmedido (más de 32 MiB)"},
        {"demasiadas filas",
         "<table>" +
             [] {
                 std::string filas;
                 // Counting from 0 up to and including the limit gives 1,048,577 rows, one too
                 // many. The rows are left empty and unclosed, so it is their number alone that is
                 // refused and not their text.
                 for (int i = 0; i <= 1048576; ++i)
                     filas += "<tr>";
                 return filas;
             }() +
             "<td>a</table>",
         "la tabla tiene más de 1048576 filas"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        try {
            Filas(c.pagina);
            ADD_FAILURE() << "se leyó";
        } catch (const Error& e) {
            EXPECT_NE(std::string(e.what()).find(c.motivo), std::string::npos) << e.what();
            // With a start position of 0, rfind can match only at the beginning, so this tests
            // that the message starts with the common prefix.
            EXPECT_EQ(std::string(e.what()).rfind("No se pudo leer el libro «", 0), 0u) << e.what();
        }
    }
}

// A sheet saved as a web page by SheetJS and by gnumeric's ssconvert (HTML 4 and XHTML) reads
// as the same sheet saved as .xlsx, but for what a page cannot hold: a boolean shows as TRUE or
// FALSE, and a run of blanks in a text shows as one (a date reads as the page writes it, here in
// the regional short date's order).
TEST(LectorHtml, PaginasDeSheetJsYSsconvertDanLoMismoQueSuXlsx) {
    // The writer is an outside tool that may not be installed; without it there is nothing to
    // compare, and the test is skipped instead of failing.
    if (!prueba::HayEscritorNpm())
        GTEST_SKIP() << prueba::kSinEscritorNpm;
    const prueba::DirectorioTemporal carpeta;
    // A title in row 1, as manifests have, so that ssconvert writes the rows from the first;
    // the rows compared are those from 5 on, which the walk reads.
    const std::string json = R"([
        ["MANIFIESTO"], null, null, null,
        ["045", null, null, "1234-5675", null, "SCL", null, null, "FARMACIA & CÍA <MVD>",
         null, 12, 345.5, "PRODUCTOS FARMACÉUTICOS", "ANDRÓMACO", "CL"],
        null,
        ["NIL", null, null, "HAWB1", null, {"fecha": "2026-03-04", "formato": "dd/mm/yyyy"},
         null, null, true, null, {"n": 1234.5, "formato": "#,##0.00"}, 0.0625, "0045", "x", "AR"]
    ])";
    ASSERT_TRUE(prueba::EscribirConNpm("xlsx", carpeta.Archivo("libro.xlsx"), json));
    ASSERT_TRUE(prueba::EscribirConNpm("html", carpeta.Archivo("sheetjs.html"), json));
    const auto leer = [&](const std::string& nombre) {
        auto fuente = AbrirLibro(carpeta.Archivo(nombre), ConfiguracionRegional{});
        Lista filas = prueba::FilasComoTexto(*fuente);
        // stoi reads the digits that open each line and stops at the colon, so this filters by row
        // number and drops the title in row 1.
        std::erase_if(filas, [](const std::string& f) { return std::stoi(f) < 5; });
        return filas;
    };
    Lista esperadas = leer("libro.xlsx");
    // Rows 5 and 7 hold data and row 6 is null, hence two lines. It has to be an ASSERT because
    // the next lines index the second one.
    ASSERT_EQ(esperadas.size(), 2u);
    EXPECT_NE(esperadas[1].find(" I=-1 "), std::string::npos) << esperadas[1];
    esperadas[1].replace(esperadas[1].find(" I=-1 "), 6, " I=TRUE ");
    EXPECT_EQ(leer("sheetjs.html"), esperadas) << carpeta.Leer("sheetjs.html");
    // Placed after the SheetJS comparison, so that part has already run when ssconvert is missing.
    if (!prueba::HaySsconvert())
        GTEST_SKIP() << prueba::kSinSsconvert;
    for (const char* tipo : {"html40", "xhtml"}) {
        SCOPED_TRACE(tipo);
        const std::string pagina = std::string(tipo) + ".html";
        // Converts the .xlsx written above, so the page and the expected rows come from the same
        // workbook. The quotes keep a path with spaces in one piece for the shell.
        const std::string orden = "ssconvert --export-type=Gnumeric_html:" + std::string(tipo) +
                                  " '" + carpeta.Archivo("libro.xlsx") + "' '" +
                                  carpeta.Archivo(pagina) + "' >/dev/null 2>&1";
        // A failed export would leave no page worth reading, so the test stops here and shows the
        // command.
        ASSERT_EQ(std::system(orden.c_str()), 0) << orden;
        EXPECT_EQ(leer(pagina), esperadas) << carpeta.Leer(pagina);
    }
}

}  // namespace
}  // namespace manifiesto
