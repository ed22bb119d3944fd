/*
 * Builds SpreadsheetML documents as strings, opens them through the general AbrirLibro and
 * compares the rows with a textual form such as "1: A=x D=2". Libro supplies the fixed envelope
 * around the styles and table of each case, and Filas writes the bytes, opens them and dumps the
 * rows. The tests cover cell positions, dates, errors kept inside a cell, refusals of a whole book
 * and single-byte encodings. The last one needs an external npm writer and compares an XML book
 * with its .xlsx twin.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "apoyo/directorio_temporal.h"
#include "apoyo/escritor_npm.h"
#include "base/error.h"
#include "base/windows_1252.h"
#include "import/abrir_libro.h"
#include "import/filas_como_texto.h"

namespace manifiesto {
namespace {

using Lista = std::vector<std::string>;

// The workbook's rows as the walk sees them, opened as the "Excel" command opens any file.
Lista Filas(const std::string& bytes) {
    const prueba::DirectorioTemporal carpeta;
    // The name says .xls while most tests write XML under it, so they also require that the
    // opening not take the file for a binary workbook because of its extension.
    const auto ruta = carpeta.Escribir("libro.xls", bytes);
    auto fuente = AbrirLibro(ruta.string(), ConfiguracionRegional{});
    return prueba::FilasComoTexto(*fuente);
}

// A SpreadsheetML document as Excel 2003 writes it, around the given styles and table.
std::string Libro(const std::string& estilos, const std::string& tabla,
                  const std::string& despues = "") {
    // The three arguments go in as raw XML, so callers escape their own text and can also pass
    // broken markup on purpose. Styles land after the Default one, the table in the first
    // worksheet, and the last argument after that sheet, where a second worksheet may stand.
    return "<?xml version=\"1.0\"?>\r\n<?mso-application progid=\"Excel.Sheet\"?>\r\n"
           "<Workbook xmlns=\"urn:schemas-microsoft-com:office:spreadsheet\"\r\n"
           " xmlns:o=\"urn:schemas-microsoft-com:office:office\"\r\n"
           " xmlns:x=\"urn:schemas-microsoft-com:office:excel\"\r\n"
           " xmlns:ss=\"urn:schemas-microsoft-com:office:spreadsheet\"\r\n"
           " xmlns:html=\"http://www.w3.org/TR/REC-html40\">\r\n"
           "<Styles>\r\n<Style ss:ID=\"Default\" ss:Name=\"Normal\"><Alignment "
           "ss:Vertical=\"Bottom\"/></Style>\r\n" +
           estilos + "</Styles>\r\n<Worksheet ss:Name=\"Manifiesto\">\r\n<Table>\r\n" + tabla +
           "</Table>\r\n</Worksheet>\r\n" + despues + "</Workbook>\r\n";
}

// The last two styles carry no format of their own: nieta inherits from hija, which inherits from
// corta, so a cell with nieta is a date only if the whole parent chain is followed. Fixed and
// Currency are names, not patterns, and hold letters such as d and y that a search for date
// letters would take.
const std::string kEstilosFecha =
    "<Style ss:ID=\"corta\"><NumberFormat ss:Format=\"Short Date\"/></Style>"
    "<Style ss:ID=\"general\"><NumberFormat ss:Format=\"General Date\"/></Style>"
    "<Style ss:ID=\"propia\"><NumberFormat ss:Format=\"yyyy\\-mm\\-dd;@\"/></Style>"
    "<Style ss:ID=\"fijo\"><NumberFormat ss:Format=\"Fixed\"/></Style>"
    "<Style ss:ID=\"moneda\"><NumberFormat ss:Format=\"Currency\"/></Style>"
    "<Style ss:ID=\"hija\" ss:Parent=\"corta\"><Font ss:Bold=\"1\"/></Style>"
    "<Style ss:ID=\"nieta\" ss:Parent=\"hija\"/>";

// Positions run on from the previous cell or row unless an index moves them. A merge of 2 at A
// covers A to C, so the next cell is D; a merge of 3 at E covers E to H, so the next is I. A span
// of 2 on row 1 covers rows 1 to 3, and the next row is 4. A date under a numeric format becomes
// its serial: noon on 10 January 1900 gives 10.5.
TEST(LectorXml2003, CasosDeCeldas) {
    const struct {
        const char* nombre;
        std::string tabla;
        // Cells without a value are left out, and so are rows with none. E3 is given a value but
        // not expected, because column E is not among those the walk reads.
        Lista filas;
    } casos[] = {
        {"texto y número",
         "<Row><Cell><Data ss:Type=\"String\">GUÍA</Data></Cell><Cell ss:Index=\"4\"><Data "
         "ss:Type=\"Number\">12.5</Data></Cell></Row>",
         {"1: A=GUÍA D=12.5"}},
        {"filas y columnas por índice",
         "<Row ss:Index=\"3\"><Cell ss:Index=\"5\"><Data ss:Type=\"String\">E3</Data></Cell>"
         "<Cell><Data ss:Type=\"String\">F3</Data></Cell></Row>"
         "<Row><Cell><Data ss:Type=\"String\">A4</Data></Cell></Row>",
         {"3: F=F3", "4: A=A4"}},
        {"celdas unidas a lo ancho",
         "<Row><Cell ss:MergeAcross=\"2\"><Data ss:Type=\"String\">A1</Data></Cell>"
         "<Cell><Data ss:Type=\"String\">D1</Data></Cell><Cell ss:MergeAcross=\"3\"/>"
         "<Cell><Data ss:Type=\"Number\">7</Data></Cell></Row>",
         {"1: A=A1 D=D1 I=7"}},
        {"fila repetida con ss:Span",
         "<Row ss:Span=\"2\"/><Row><Cell><Data ss:Type=\"String\">x</Data></Cell></Row>",
         {"4: A=x"}},
        {"fechas por el estilo",
         "<Row><Cell ss:StyleID=\"corta\"><Data "
         "ss:Type=\"DateTime\">2026-03-04T00:00:00.000</Data></Cell>"
         "<Cell ss:Index=\"4\" ss:StyleID=\"corta\"><Data ss:Type=\"Number\">46085</Data></Cell>"
         "<Cell ss:Index=\"6\" ss:StyleID=\"propia\"><Data ss:Type=\"Number\">46086</Data></Cell>"
         "<Cell ss:Index=\"9\" ss:StyleID=\"nieta\"><Data ss:Type=\"Number\">46087</Data></Cell>"
         "<Cell ss:Index=\"11\" ss:StyleID=\"general\"><Data ss:Type=\"Number\">46088</Data></Cell>"
         "<Cell ss:Index=\"12\" ss:StyleID=\"fijo\"><Data "
         "ss:Type=\"Number\">46089</Data></Cell></Row>",
         {"1: A=04/03/2026 D=04/03/2026 F=05/03/2026 I=06/03/2026 K=07/03/2026 L=46089"}},
        {"nombres de formato con letras de fecha no son fechas",
         "<Row><Cell ss:StyleID=\"moneda\"><Data ss:Type=\"Number\">3.25</Data></Cell>"
         "<Cell ss:Index=\"4\" ss:StyleID=\"fijo\"><Data "
         "ss:Type=\"DateTime\">1900-01-10T12:00:00.000</Data>"
         "</Cell></Row>",
         {"1: A=3.25 D=10.5"}},
        {"verdadero, falso y texto enriquecido",
         "<Row><Cell><Data ss:Type=\"Boolean\">1</Data></Cell><Cell ss:Index=\"4\"><Data "
         "ss:Type=\"Boolean\">0</Data></Cell><Cell ss:Index=\"6\"><ss:Data ss:Type=\"String\" "
         "xmlns=\"http://www.w3.org/TR/REC-html40\"><B>FARMACIA</B> <Font "
         "html:Color=\"#FF0000\">CENTRAL</Font></ss:Data></Cell></Row>",
         {"1: A=-1 D=0 F=FARMACIA CENTRAL"}},
        {"el comentario no es el valor",
         "<Row><Cell><Data ss:Type=\"String\">valor</Data><Comment "
         "ss:Author=\"x\"><ss:Data><B>nota</B></ss:Data></Comment></Cell>"
         "<Cell ss:Index=\"4\"><Comment><ss:Data>solo nota</ss:Data></Comment></Cell></Row>",
         {"1: A=valor"}},
        {"referencias y saltos de línea",
         "<Row><Cell><Data ss:Type=\"String\">A&amp;B &lt;C&gt;&#10;D&#xC1;</Data></Cell></Row>",
         {"1: A=A&B <C>\nDÁ"}},
        {"fórmula con su resultado",
         "<Row><Cell ss:Formula=\"=1+1\"><Data ss:Type=\"Number\">2</Data></Cell></Row>",
         {"1: A=2"}},
        {"solo la primera hoja",
         "<Row><Cell><Data ss:Type=\"String\">primera</Data></Cell></Row>",
         {"1: A=primera"}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        // A second worksheet follows the table in each case, so a reader that went past the first
        // sheet would add a row with "segunda" and fail them all.
        EXPECT_EQ(
            Filas(Libro(kEstilosFecha, c.tabla,
                        "<Worksheet ss:Name=\"Otra\"><Table><Row><Cell><Data "
                        "ss:Type=\"String\">segunda</Data></Cell></Row></Table></Worksheet>")),
            c.filas);
    }
}

// The 1904 system starts 1462 days later than the 1900 one, so 44623 here is the day that 46085
// names there, 4 March 2026. A DateTime already holds its calendar date and must not be shifted.
// Without a date style it turns into a serial of the book's own system, and 2 January 1904 gives
// 1.
TEST(LectorXml2003, ElSistema1904CuentaParaLosNumerosConFormatoDeFecha) {
    const std::string libro =
        "<?xml version=\"1.0\"?><Workbook xmlns=\"urn:schemas-microsoft-com:office:spreadsheet\" "
        "xmlns:ss=\"urn:schemas-microsoft-com:office:spreadsheet\" "
        "xmlns:x=\"urn:schemas-microsoft-com:office:excel\"><ExcelWorkbook "
        "xmlns=\"urn:schemas-microsoft-com:office:excel\"><Date1904/></"
        "ExcelWorkbook><Styles><Style "
        "ss:ID=\"f\"><NumberFormat ss:Format=\"dd/mm/yyyy\"/></Style></Styles><Worksheet "
        "ss:Name=\"H\"><Table><Row><Cell ss:StyleID=\"f\"><Data "
        "ss:Type=\"Number\">44623</Data></Cell><Cell ss:Index=\"4\" ss:StyleID=\"f\"><Data "
        "ss:Type=\"DateTime\">2026-03-04T00:00:00.000</Data></Cell><Cell ss:Index=\"6\"><Data "
        "ss:Type=\"DateTime\">1904-01-02T00:00:00.000</Data></Cell></Row></Table></Worksheet>"
        "</Workbook>";
    EXPECT_EQ(Filas(libro), Lista{"1: A=04/03/2026 D=04/03/2026 F=1"});
}

// A bad value belongs to its cell and does not stop the opening or the row: all four failures must
// show up in the one row that is read. The messages name the cell by letter and number, so index 4
// on row 5 has to appear as D5.
TEST(LectorXml2003, ElErrorYElValorNoValidoFallanAlLeerlos) {
    const Lista filas =
        Filas(Libro("",
                    "<Row ss:Index=\"5\"><Cell><Data ss:Type=\"Error\">#N/A</Data></Cell>"
                    "<Cell ss:Index=\"4\"><Data ss:Type=\"Number\">doce</Data></Cell>"
                    "<Cell ss:Index=\"6\"><Data ss:Type=\"Moneda\">1</Data></Cell>"
                    "<Cell ss:Index=\"9\"><Data ss:Type=\"DateTime\">ayer</Data></Cell></Row>"));
    // An ASSERT, because the checks below index the first element and would read outside an empty
    // list.
    ASSERT_EQ(filas.size(), 1u);
    EXPECT_NE(filas[0].find("A=!"), std::string::npos) << filas[0];
    EXPECT_NE(filas[0].find("la celda D5 tiene un valor no válido («doce»)"), std::string::npos)
        << filas[0];
    EXPECT_NE(filas[0].find("la celda F5 tiene un tipo desconocido («Moneda»)"), std::string::npos)
        << filas[0];
    EXPECT_NE(filas[0].find("la celda I5 tiene un valor no válido («ayer»)"), std::string::npos)
        << filas[0];
}

// These faults refuse the book as a whole instead of one cell. The indexes used are the first ones
// past the sheet's limits of 1048576 rows and 16384 columns. The root case differs from a valid
// one in the case of its first letter too, since XML names are case-sensitive.
TEST(LectorXml2003, RechazosConSuMotivo) {
    const struct {
        const char* nombre;
        std::string bytes;
        const char* motivo;
    } casos[] = {
        {"XML mal formado", Libro("", "<Row><Cell><Data ss:Type=\"String\">a</Cell></Row>"),
         "No se pudo leer el libro «"},
        {"sin hojas",
         "<?xml version=\"1.0\"?><Workbook "
         "xmlns=\"urn:schemas-microsoft-com:office:spreadsheet\"><Styles/></Workbook>",
         "el libro no tiene ninguna hoja de cálculo"},
        {"otra raíz", "<?xml version=\"1.0\"?><workbook><sheets/></workbook>",
         "no es un libro XML de Excel 2003 (su elemento principal es «workbook»)"},
        {"fila fuera de la hoja", Libro("", "<Row ss:Index=\"1048577\"/>"),
         "número de fila no válido («1048577»)"},
        {"columna fuera de la hoja",
         Libro("", "<Row><Cell ss:Index=\"16385\"><Data ss:Type=\"Number\">1</Data></Cell></Row>"),
         "número de columna no válido («16385»)"},
        {"filas hacia atrás",
         Libro("",
               "<Row ss:Index=\"9\"><Cell><Data ss:Type=\"Number\">1</Data></Cell></Row>"
               "<Row ss:Index=\"7\"><Cell><Data ss:Type=\"Number\">2</Data></Cell></Row>"),
         "las filas de la hoja no están en orden"},
        {"tipo de documento",
         "<?xml version=\"1.0\"?><!DOCTYPE Workbook [<!ENTITY a \"aaaa\">]><Workbook "
         "xmlns=\"urn:schemas-microsoft-com:office:spreadsheet\"/>",
         "No se pudo leer el libro «"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        try {
            // Filas both opens and walks the book, so the refusal may come from either step.
            Filas(c.bytes);
            // Without this line a book that was read with no error would pass the case unnoticed.
            ADD_FAILURE() << "se leyó";
        } catch (const Error& e) {
            // Only a fragment is looked for, as the full message has more text around it.
            EXPECT_NE(std::string(e.what()).find(c.motivo), std::string::npos) << e.what();
        }
    }
}

// Web systems save these documents in the single-byte Western encodings, which the spreadsheet
// program opens: their bytes read as Windows reads them. Any other encoding is refused.
TEST(LectorXml2003, LasCodificacionesOccidentalesSeLeen) {
    const std::string utf8 =
        Libro("",
              "<Row ss:Index=\"5\"><Cell ss:Index=\"4\"><Data ss:Type=\"String\">"
              "ÑANDÚ – 5 €</Data></Cell></Row>\r\n");
    // Swaps the XML declaration, which ends at the first "?>", for the one given and then converts
    // the whole text to Windows-1252. Both steps are needed: the bytes must really be single-byte
    // for the declared name to matter.
    const auto declarado = [&](const std::string& declaracion) {
        std::string libro = utf8;
        libro.replace(0, libro.find("?>") + 2, declaracion);
        return Utf8AWindows1252(libro);
    };
    // The dash and the euro sign tell the encodings apart: Windows-1252 has them at 0x96 and 0x80,
    // which are control codes in ISO-8859-1. Getting them back under an ISO-8859-1 declaration
    // shows that the Windows page is used.
    const Lista esperadas{"5: D=ÑANDÚ – 5 €"};
    // This document declares no encoding, so it is read as UTF-8, the XML default.
    EXPECT_EQ(Filas(utf8), esperadas);
    for (const char* declaracion :
         {"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>",
          "<?xml version='1.0' encoding = 'windows-1252' standalone='yes'?>",
          "<?xml version=\"1.0\" encoding=\"latin1\"?>",
          // Bytes past ASCII under an ASCII name: Windows reads them in its page.
          "<?xml version=\"1.0\" encoding=\"US-ASCII\"?>"}) {
        SCOPED_TRACE(declaracion);
        EXPECT_EQ(Filas(declarado(declaracion)), esperadas);
    }
    try {
        // The bytes are the same as in the accepted cases; the declared name alone causes the
        // refusal, and the message must quote it.
        Filas(declarado("<?xml version=\"1.0\" encoding=\"ISO-8859-2\"?>"));
        ADD_FAILURE() << "se leyó";
    } catch (const Error& e) {
        EXPECT_NE(std::string(e.what()).find("usa la codificación «ISO-8859-2», que no se admite"),
                  std::string::npos)
            << e.what();
    }
}

// A workbook SheetJS saves as "XML Spreadsheet 2003" reads as the same workbook saved as .xlsx.
TEST(LectorXml2003, UnLibroDeSheetJsDaLoMismoQueSuXlsx) {
    // The npm writer is optional on the machine, so its absence skips the test and does not fail
    // it.
    if (!prueba::HayEscritorNpm())
        GTEST_SKIP() << prueba::kSinEscritorNpm;
    const prueba::DirectorioTemporal carpeta;
    // From row 5: the .xlsx reader passes over the first four, which the walk never reads.
    const std::string json = R"([
        null, null, null, null,
        ["045", null, null, "1234-5675", null, "SCL", null, null, "FARMACIA & CÍA <MVD>",
         null, 12, 345.5, "PRODUCTOS\nFARMACÉUTICOS", "ANDRÓMACO", "CL"],
        null,
        ["NIL", null, null, "HAWB1", null, {"fecha": "2026-03-04", "formato": "dd/mm/yyyy"},
         null, null, true, null, {"n": 1234.5, "formato": "#,##0.00"}, 0.0625, false, "x", "AR"]
    ])";
    for (const char* formato : {"xlml", "xlsx"}) {
        // Each file is named after its format, with no extension, so AbrirLibro gets no help from
        // one when it opens them below.
        ASSERT_TRUE(prueba::EscribirConNpm(formato, carpeta.Archivo(formato), json)) << formato;
    }
    const auto leer = [&](const char* nombre) {
        auto fuente = AbrirLibro(carpeta.Archivo(nombre), ConfiguracionRegional{});
        return prueba::FilasComoTexto(*fuente);
    };
    // The null between the two data rows leaves row 6 empty, so the list goes from 5 to 7. Numbers
    // come as stored and not as displayed: 1234.5 with format #,##0.00 has no thousands separator.
    // True reads as -1 and false as 0.
    const Lista esperadas{
        "5: A=045 D=1234-5675 F=SCL I=FARMACIA & CÍA <MVD> K=12 L=345.5 M=PRODUCTOS\n"
        "FARMACÉUTICOS N=ANDRÓMACO O=CL",
        "7: A=NIL D=HAWB1 F=04/03/2026 I=-1 K=1234.5 L=0.0625 M=0 N=x O=AR"};
    EXPECT_EQ(leer("xlsx"), esperadas);
    // Both formats are held to the same list, which makes them equal to each other; on failure the
    // XML text is printed to show what was written.
    EXPECT_EQ(leer("xlml"), esperadas) << carpeta.Leer("xlml");
}

}  // namespace
}  // namespace manifiesto
