/*
 * Gives the XML reader a file's raw bytes in blocks, with a count of 0 once the end is reached.
 */
#include "import/ods/fuente_archivo.h"

#include <filesystem>
#include <system_error>

#include "base/error.h"
#include "import/archivo_libro.h"

namespace manifiesto::ods {

FuenteArchivo::FuenteArchivo(const std::string& ruta) {
    const std::filesystem::path camino = RutaDeLibro(ruta);
    archivo_.open(camino, std::ios::binary);
    if (!archivo_)
        throw Error(MotivoSinAbrir(ruta));
    // Without a separator find_last_of gives npos, and npos + 1 wraps to 0, so the whole path is
    // kept as the name.
    nombre_ = ruta.substr(ruta.find_last_of("/\\") + 1);
    std::error_code error;
    const auto tamano = std::filesystem::file_size(camino, error);
    tamano_ = error ? 0 : static_cast<std::uint64_t>(tamano);
}

std::size_t FuenteArchivo::Leer(char* destino, std::size_t capacidad) {
    archivo_.read(destino, static_cast<std::streamsize>(capacidad));
    if (archivo_.bad())
        throw Error("no se pudo leer el archivo");
    return static_cast<std::size_t>(archivo_.gcount());
}

}  // namespace manifiesto::ods
