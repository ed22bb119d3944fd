/*
 * Creates a file under a unique name, unlinks that name and wraps the descriptor in a stdio
 * stream, so the open descriptor alone keeps the data alive.
 */
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <system_error>

#include "base/error.h"
#include "base/motivo_sistema.h"
#include "platform/archivo_temporal.h"

namespace manifiesto {

namespace {

[[noreturn]] void Fallo(const std::string& carpeta, int error) {
    throw Error("No se pudo crear un archivo temporal en " + carpeta + ": " +
                MotivoSistema(std::error_code(error, std::generic_category())));
}

}  // namespace

ArchivoTemporal AbrirArchivoTemporal() {
    std::error_code error;
    std::filesystem::path carpeta = std::filesystem::temp_directory_path(error);
    // This error is dropped: if /tmp fails too, mkostemp's reason is the one reported.
    if (error)
        carpeta = "/tmp";
    // mkostemp writes the chosen name over the six X's in place, and unlink needs that result.
    std::string plantilla = (carpeta / "manifiesto-XXXXXX").string();
    const int fd = mkostemp(plantilla.data(), O_CLOEXEC);
    if (fd < 0)
        Fallo(carpeta.string(), errno);
    // Nothing is left behind, whatever becomes of the process.
    unlink(plantilla.c_str());
    std::FILE* archivo = fdopen(fd, "w+b");
    if (archivo == nullptr) {
        // Saved first, since close may change errno.
        const int causa = errno;
        close(fd);
        Fallo(carpeta.string(), causa);
    }
    return ArchivoTemporal(archivo);
}

}  // namespace manifiesto
