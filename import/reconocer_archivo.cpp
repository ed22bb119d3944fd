#include "import/reconocer_archivo.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>

#include "base/utf8.h"

namespace manifiesto {

namespace {

constexpr std::string_view kZip{"PK\x03\x04", 4};
constexpr std::string_view kOle{"\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8};
constexpr std::string_view kBomUtf8{"\xEF\xBB\xBF", 3};

ClaseArchivo NoSeLee(std::string_view motivo) {
    return {ClaseArchivo::Tipo::NoSeLee, std::string(motivo)};
}

std::uint16_t U16(std::string_view bytes, std::size_t en) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[en]) |
                                      static_cast<unsigned char>(bytes[en + 1]) << 8);
}

std::uint32_t U32(std::string_view bytes, std::size_t en) {
    return U16(bytes, en) | static_cast<std::uint32_t>(U16(bytes, en + 2)) << 16;
}

// An OpenDocument package begins with its "mimetype" entry, stored, so that the kind shows in
// the first bytes; anything else is left for the .xlsx reader.
std::string_view TipoOpenDocument(std::string_view zip) {
    constexpr std::size_t kCabecera = 30;
    if (zip.size() < kCabecera || U16(zip, 8) != 0)
        return {};
    const std::size_t nombre = U16(zip, 26);
    const std::size_t extra = U16(zip, 28);
    const std::size_t datos = kCabecera + nombre + extra;
    if (zip.substr(kCabecera, nombre) != "mimetype" || datos > zip.size())
        return {};
    return zip.substr(datos, std::min<std::size_t>(U32(zip, 18), zip.size() - datos));
}

char Minuscula(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool Contiene(std::string_view texto, std::string_view buscado) {
    return std::search(texto.begin(), texto.end(), buscado.begin(), buscado.end(),
                       [](char a, char b) { return Minuscula(a) == b; }) != texto.end();
}

bool EmpiezaSinMayusculas(std::string_view texto, std::string_view prefijo) {
    return texto.size() >= prefijo.size() &&
           std::equal(prefijo.begin(), prefijo.end(), texto.begin(),
                      [](char b, char a) { return Minuscula(a) == b; });
}

// Markup, named by what it is. Excel and web systems save "XML Spreadsheet 2003" and web pages
// with names ending in .xls, which is how they reach the user as workbooks.
ClaseArchivo DeMarcas(std::string_view texto) {
    // First: a flat OpenDocument's "<table:table" would pass for HTML's "<table".
    if (Contiene(texto, "urn:oasis:names:tc:opendocument") || Contiene(texto, "<office:document"))
        return {ClaseArchivo::Tipo::OpenDocument, {}};
    if (Contiene(texto, "urn:schemas-microsoft-com:office:spreadsheet") ||
        Contiene(texto, "<workbook"))
        return {ClaseArchivo::Tipo::Xml2003, {}};
    if (Contiene(texto, "<html") || Contiene(texto, "<table") || Contiene(texto, "<!doctype html"))
        return {ClaseArchivo::Tipo::Html, {}};
    return NoSeLee("es un documento XML, no un libro de Excel (.xlsx, .xlsm o .xls)");
}

// Bytes no text file holds: controls other than tab, line feed and carriage return.
bool EsControl(unsigned char c) {
    return (c < 0x20 && c != '\t' && c != '\n' && c != '\r') || c == 0x7F;
}

}  // namespace

ClaseArchivo ReconocerArchivo(std::string_view inicio) {
    inicio = inicio.substr(0, kBytesParaReconocer);
    if (inicio.empty())
        return {ClaseArchivo::Tipo::Vacio, {}};
    if (inicio.starts_with(kZip)) {
        const std::string_view mime = TipoOpenDocument(inicio);
        if (mime.starts_with("application/vnd.oasis.opendocument.spreadsheet"))
            return {ClaseArchivo::Tipo::OpenDocument, {}};
        if (mime.starts_with("application/vnd.oasis.opendocument."))
            return NoSeLee("es un documento OpenDocument, no una hoja de cálculo");
        return {ClaseArchivo::Tipo::Zip, {}};
    }
    if (inicio.starts_with(kOle))
        return {ClaseArchivo::Tipo::Compuesto, {}};
    // Excel 2.x to 4.0 wrote the sheet's records bare, a BOF first: 0x0009, 0x0209 or 0x0409,
    // then the record's length.
    if (inicio.size() >= 4 && inicio[0] == '\x09' &&
        (inicio[1] == '\x00' || inicio[1] == '\x02' || inicio[1] == '\x04') &&
        U16(inicio, 2) >= 4 && U16(inicio, 2) <= 16)
        return {ClaseArchivo::Tipo::Biff, {}};
    if (inicio.starts_with("\xFF\xFE") || inicio.starts_with("\xFE\xFF")) {
        // Excel's "Unicode text"; markup in UTF-16 is not read.
        const std::string texto = Utf16BytesAUtf8(inicio.substr(2), inicio[0] == '\xFE');
        const auto primero = texto.find_first_not_of(" \t\r\n");
        if (primero != std::string::npos && texto[primero] == '<')
            return NoSeLee(
                "es un documento XML o HTML en UTF-16, que este programa no lee; guárdelo en "
                "UTF-8");
        return {ClaseArchivo::Tipo::Texto, {}};
    }

    if (std::any_of(inicio.begin(), inicio.end(),
                    [](char c) { return EsControl(static_cast<unsigned char>(c)); }))
        return NoSeLee(kMotivoNoEsLibro);

    std::string_view texto = inicio;
    if (texto.starts_with(kBomUtf8))
        texto.remove_prefix(kBomUtf8.size());
    const std::string_view blancos =
        texto.substr(0, std::min(texto.size(), texto.find_first_not_of(" \t\r\n")));
    if (texto.substr(blancos.size()).starts_with("<"))
        return DeMarcas(texto);
    // SYLK's first record is "ID;P" and the program's name. A CSV whose first field is "ID" only
    // shares the "ID;", so the "P" is asked for too.
    if (texto.starts_with("ID;P"))
        return {ClaseArchivo::Tipo::Sylk, {}};
    if (EmpiezaSinMayusculas(texto, "table\r\n0,1") || EmpiezaSinMayusculas(texto, "table\n0,1"))
        return {ClaseArchivo::Tipo::Dif, {}};
    return {ClaseArchivo::Tipo::Texto, {}};
}

}  // namespace manifiesto
