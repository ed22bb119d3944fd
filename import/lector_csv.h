#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "base/regional.h"
#include "import/fuente_filas.h"
#include "import/progreso_lectura.h"

namespace manifiesto {

// A text file of fields (.csv, .txt) read as the spreadsheet program opens a .csv under the
// user's regional settings: fields separated by the list separator (a tab when the first line
// has tabs and no separator; a first line "sep=X" names it), quoted with '"' ("" inside for a
// quote, line breaks kept), one row per line. UTF-8 with or without a byte-order mark, else
// Windows-1252. A field that reads as a number becomes the number's cell text, as a number
// cell of a workbook does. The file is read in blocks, a row at a time. Throws Error
// "No se pudo leer el libro «NAME»: ..." for what it cannot read; LecturaCancelada when
// `progreso` asks to stop.
std::unique_ptr<FuenteFilas> AbrirLibroCsv(const std::string& ruta,
                                           const ConfiguracionRegional& regional,
                                           ProgresoLectura* progreso = nullptr);

// A field as the walk sees it: a number (per the regional decimal and thousands separators)
// as TextoDeNumero writes it, written into `texto`; anything else as it is.
std::string_view TextoDeCampo(std::string_view campo, const ConfiguracionRegional& regional,
                              std::string& texto);

}  // namespace manifiesto
