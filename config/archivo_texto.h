#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "base/entorno.h"
#include "base/pagina_codigos.h"

namespace manifiesto {

// A path given as UTF-8 text, whatever the platform's narrow encoding is.
std::filesystem::path RutaDesdeUtf8(std::string_view ruta);

// True when the name is a file; a folder, a missing name or one that cannot be examined is not.
bool EsArchivo(std::string_view ruta);

// The whole file as bytes, read through `sistema`. Throws Error naming the file when it cannot
// be opened or read.
std::string LeerArchivo(Entorno& sistema, std::string_view ruta);

// The lines of a text file's bytes, as UTF-8: a byte-order mark selects UTF-8, UTF-16 LE or
// UTF-16 BE, otherwise the bytes are in the ANSI code page. Lines end at CR LF, LF or CR; the
// first NUL character ends the text. A line end at the very end adds no empty line.
std::vector<std::string> LineasDeTexto(std::string_view bytes, const PaginaCodigosAnsi& ansi);

}  // namespace manifiesto
