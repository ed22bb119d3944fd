/*
 * Feeds the opening bytes of many kinds of file to ReconocerArchivo and checks the class it gives
 * and, for those it refuses, part of the reason. No file is written: each case is a string in
 * memory. Most pairs of neighbouring cases differ in a small detail that must change the answer. A
 * last test fixes how far into the bytes the function may look.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "import/reconocer_archivo.h"

namespace manifiesto {
namespace {

using Tipo = ClaseArchivo::Tipo;

// A zip's first local header, its entry stored as it is: how an OpenDocument package begins.
std::string ZipConPrimeraEntrada(const std::string& nombre, const std::string& datos) {
    // Zip numbers are little-endian, low byte first: a mimetype of 46 bytes gives a length of 2E
    // 00 in two bytes and 2E 00 00 00 in four.
    auto u16 = [](std::uint32_t v) {
        return std::string{static_cast<char>(v & 0xFF), static_cast<char>(v >> 8 & 0xFF)};
    };
    auto u32 = [&](std::uint32_t v) { return u16(v & 0xFFFF) + u16(v >> 16); };
    const auto largo = static_cast<std::uint32_t>(datos.size());
    // The fields must follow the order and widths of a zip local header, or the name and data
    // would be read from the wrong place. The data is stored, so both sizes are equal. The
    // checksum is left at 0, so the expected classes hold only if recognition does not verify it.
    return std::string("PK\x03\x04", 4) + u16(20) + u16(0) + u16(0) + u32(0) + u32(0) + u32(largo) +
           u32(largo) + u16(static_cast<std::uint32_t>(nombre.size())) + u16(0) + nombre + datos +
           std::string("PK\x01\x02", 4);
}

// A familiar start is not enough for a class. "ID;NOMBRE" is text while "ID;P" opens a SYLK file,
// and "TABLE;SILLAS" is text while DIF needs TABLE alone on its line, in either case, with "0,1"
// below. An entry called "mimetypes" is one letter too long for an OpenDocument package, so the
// file remains a plain zip. NUL bytes are accepted as text after a UTF-16 mark and refused without
// one.
TEST(ReconocerArchivo, PorLosPrimerosBytes) {
    const struct {
        const char* nombre;
        // Cases with NUL bytes give their length explicitly, because a string built from a bare
        // literal stops at the first NUL. "GUIA;PESO", a line break, "1;", the NUL and the last
        // break add up to 14.
        std::string bytes;
        Tipo tipo;
        const char* motivo;  // part of the reason, for NoSeLee
    } casos[] = {
        {"vacío", "", Tipo::Vacio, ""},
        {"zip", std::string("PK\x03\x04\x14\x00", 6) + "[Content_Types].xml", Tipo::Zip, ""},
        {"ods", ZipConPrimeraEntrada("mimetype", "application/vnd.oasis.opendocument.spreadsheet"),
         Tipo::OpenDocument, ""},
        {"odt", ZipConPrimeraEntrada("mimetype", "application/vnd.oasis.opendocument.text"),
         Tipo::NoSeLee, "es un documento OpenDocument, no una hoja de cálculo"},
        {"zip con otra primera entrada", ZipConPrimeraEntrada("mimetypes", "x"), Tipo::Zip, ""},
        {"compuesto", std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + std::string(600, '\0'),
         Tipo::Compuesto, ""},
        {"BIFF2", std::string("\x09\x00\x04\x00\x02\x00\x10\x00", 8), Tipo::Biff, ""},
        {"BIFF3", std::string("\x09\x02\x06\x00\x00\x00\x10\x00\x00\x00", 10), Tipo::Biff, ""},
        {"BIFF4", std::string("\x09\x04\x06\x00\x00\x00\x10\x00\x00\x00", 10), Tipo::Biff, ""},
        {"SpreadsheetML",
         "<?xml version=\"1.0\"?>\r\n<?mso-application progid=\"Excel.Sheet\"?>\r\n<Workbook "
         "xmlns=\"urn:schemas-microsoft-com:office:spreadsheet\">",
         Tipo::Xml2003, ""},
        {"SpreadsheetML con BOM", "\xEF\xBB\xBF<?xml version=\"1.0\"?><Workbook>", Tipo::Xml2003,
         ""},
        {"HTML", "<html xmlns:x=\"urn:schemas-microsoft-com:office:excel\"><body><table>",
         Tipo::Html, ""},
        {"tabla HTML suelta", "  \r\n<TABLE><TR><TD>1</TD></TR></TABLE>", Tipo::Html, ""},
        {"XHTML",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML "
         "1.0 Transitional//EN\" \"http://www.w3.org/TR/xhtml1/DTD/xhtml1-transitional.dtd\">\n"
         "<html xmlns=\"http://www.w3.org/1999/xhtml\">",
         Tipo::Html, ""},
        {"OpenDocument plano",
         "<?xml version=\"1.0\"?>\n<office:document xmlns:office=\"urn:oasis:names:tc:"
         "opendocument:xmlns:office:1.0\" office:mimetype=\"application/"
         "vnd.oasis.opendocument.spreadsheet\">",
         Tipo::OpenDocument, ""},
        // Its sheets are "<table:table": HTML's "<table" would take it.
        {"OpenDocument plano con su hoja",
         "<?xml version=\"1.0\"?>\n<office:document xmlns:table=\"urn:oasis:names:tc:"
         "opendocument:xmlns:table:1.0\"><office:body><office:spreadsheet><table:table>",
         Tipo::OpenDocument, ""},
        {"otro XML", "<?xml version=\"1.0\"?><factura/>", Tipo::NoSeLee,
         "es un documento XML, no un libro de Excel"},
        {"SYLK", "ID;PWXL;N;E\r\nP;PGeneral\r\nC;Y1;X1;K\"GUIA\"\r\nE\r\n", Tipo::Sylk, ""},
        {"DIF", "TABLE\r\n0,1\r\n\"EXCEL\"\r\nVECTORS\r\n", Tipo::Dif, ""},
        {"DIF con saltos de línea sueltos", "table\n0,1\n\"\"\n", Tipo::Dif, ""},
        {"texto UTF-16", std::string("\xFF\xFEG\0U\0I\0A\0", 10), Tipo::Texto, ""},
        {"texto UTF-16 BE", std::string("\xFE\xFF\0G\0U\0I\0A", 10), Tipo::Texto, ""},
        {"marcas en UTF-16", std::string("\xFF\xFE \0<\0h\0t\0m\0l\0>\0", 16), Tipo::NoSeLee,
         "es un documento XML o HTML en UTF-16"},
        {"binario",
         std::string("\x7F"
                     "ELF\x02\x01\x01\x00",
                     8),
         Tipo::NoSeLee, "no es un libro de Excel (.xlsx, .xlsm o .xls)"},
        {"texto con un NUL", std::string("GUIA;PESO\n1;\0\n", 14), Tipo::NoSeLee,
         "no es un libro de Excel"},
        {"CSV", "GUIA;PESO\n1;2\n", Tipo::Texto, ""},
        {"CSV con BOM", "\xEF\xBB\xBFGUIA,PESO\r\n1,2\r\n", Tipo::Texto, ""},
        {"CSV en Windows-1252",
         "CONSIGNATARIO\tDESCRIPCI\xD3N\r\nPe\xF1"
         "a\t1\r\n",
         Tipo::Texto, ""},
        {"CSV que empieza por ID", "ID;NOMBRE\n1;A\n", Tipo::Texto, ""},
        {"CSV que empieza por TABLE", "TABLE;SILLAS\n1;2\n", Tipo::Texto, ""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        const ClaseArchivo clase = ReconocerArchivo(c.bytes);
        EXPECT_EQ(clase.tipo, c.tipo);
        // The reason is compared only for refused files; the other cases carry an empty one, which
        // would be found in any text.
        if (c.tipo == Tipo::NoSeLee) {
            EXPECT_NE(clase.motivo.find(c.motivo), std::string::npos) << clase.motivo;
        }
    }
}

// Only the first bytes are looked at: a control byte further down does not stop a text file.
TEST(ReconocerArchivo, SoloMiraElPrincipio) {
    // The NUL sits at index kBytesParaReconocer, the first position beyond the part that is
    // examined. One place earlier it would fall inside that part, where the table above expects a
    // NUL in plain text to be refused.
    const std::string texto = std::string(kBytesParaReconocer, 'a') + '\0';
    EXPECT_EQ(ReconocerArchivo(texto).tipo, Tipo::Texto);
}

}  // namespace
}  // namespace manifiesto
