#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace manifiesto {

// What a file is, told by its first bytes alone: users rename files, and mail gateways too, so
// the name says nothing.
struct ClaseArchivo {
    enum class Tipo {
        Vacio,
        Zip,           // Office Open XML, or another zip the .xlsx reader then tells apart
        Compuesto,     // an OLE compound file: .xls, or an .xlsx protected with a password
        Texto,         // text for the CSV reader
        OpenDocument,  // an .ods package with its "mimetype" first, or a flat .fods (XML)
        Biff,          // Excel 2.x to 4.0: BIFF2, BIFF3 or BIFF4 records alone, for the .xls reader
        Sylk,          // a SYLK file (.slk)
        Dif,           // a DIF file (.dif)
        Xml2003,       // an Excel 2003 XML workbook (SpreadsheetML)
        Html,          // a web page, HTML or XHTML, whose first table is the sheet
        NoSeLee        // a known kind the program does not read; `motivo` names it
    };
    Tipo tipo = Tipo::NoSeLee;
    // For NoSeLee: why, to follow "No se pudo leer el libro «NAME»: ".
    std::string motivo;
};

// How many of the first bytes ReconocerArchivo looks at; fewer when the file is shorter.
inline constexpr std::size_t kBytesParaReconocer = 4096;

ClaseArchivo ReconocerArchivo(std::string_view inicio);

// The reasons given for kinds found only inside a zip, once the .xlsx reader has opened it.
inline constexpr std::string_view kMotivoNoEsLibro =
    "el archivo no es un libro de Excel (.xlsx, .xlsm o .xls) ni un archivo de texto (.csv)";

}  // namespace manifiesto
