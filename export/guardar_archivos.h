#pragma once

#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "config/error.h"
#include "platform/pagina_codigos.h"

namespace manifiesto {

// One import file: its name in the import directory and its lines, in UTF-8, without line ends.
struct ArchivoImportacion {
    std::string nombre;
    std::vector<std::string> lineas;
};

// A save that failed; the text is the system's reason, naming the file.
class ErrorGuardado : public Error {
  public:
    using Error::Error;
};

// The one file operation that can fail half-way through a replacement; tests replace it.
struct OperacionesArchivo {
    std::function<void(const std::filesystem::path& desde, const std::filesystem::path& hacia)>
        renombrar = [](const std::filesystem::path& desde, const std::filesystem::path& hacia) {
            std::filesystem::rename(desde, hacia);
        };
};

// The bytes of a file: every line in the ANSI code page followed by CR LF; UTF-8 with a
// byte-order mark where the code page is UTF-8. No lines and no mark give no bytes.
std::string ContenidoArchivo(const std::vector<std::string>& lineas, const PaginaCodigosAnsi& ansi);

// Saves the files into the directory (directory text, the path separator, the name) all or
// nothing: each is first written whole to a temporary file beside it, then the earlier files
// are replaced in the given order. When any step fails, the temporary files are removed, the
// files already replaced get their earlier contents back, and ErrorGuardado is thrown.
void GuardarArchivosImportacion(const std::string& directorio,
                                std::span<const ArchivoImportacion> archivos,
                                const PaginaCodigosAnsi& ansi,
                                const OperacionesArchivo& operaciones = {});

}  // namespace manifiesto
