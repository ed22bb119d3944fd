#pragma once

#include <filesystem>
#include <string>

namespace manifiesto {

// The workbook's path, given in UTF-8 as everywhere in the program; on Windows a narrow path
// would go through the ANSI code page instead.
std::filesystem::path RutaDeLibro(const std::string& ruta);

// Throws Error with the reason (for MensajeLibro) when the path names something that exists but
// is not a regular file: reading a folder fails, but a FIFO, a device or a socket would block or
// never end. A path that does not exist is left for the opening to report.
void ExigirArchivoComun(const std::string& ruta);

// Why a workbook could not be opened, once opening it has failed: that it does not exist, what
// keeps the system from looking its name up, or that something keeps it from being read. On Windows
// the commonest cause is another program holding the file without sharing it; elsewhere,
// permissions.
std::string MotivoSinAbrir(const std::string& ruta);

// The name the spreadsheet program gives the one sheet of a file that names none (SYLK, DIF,
// an Excel 2.x to 4.0 worksheet): the file's name without its extension.
std::string HojaDelArchivo(const std::string& ruta);

}  // namespace manifiesto
