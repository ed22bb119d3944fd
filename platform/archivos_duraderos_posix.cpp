#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <system_error>

#include "base/archivos_duraderos.h"

namespace manifiesto {
namespace fs = std::filesystem;
namespace {

[[noreturn]] void Fallo(const char* que, const fs::path& ruta) {
    throw fs::filesystem_error(que, ruta, std::error_code(errno, std::generic_category()));
}

void Sincronizar(const fs::path& ruta, int banderas) {
    int fd;
    do {
        fd = open(ruta.c_str(), banderas | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        Fallo("open", ruta);
    const int resultado = fsync(fd);
    const int error = errno;
    close(fd);
    if (resultado != 0) {
        errno = error;
        Fallo("fsync", ruta);
    }
}

}  // namespace

void SincronizarArchivo(const fs::path& archivo) {
    Sincronizar(archivo, O_RDONLY);
}

void SincronizarCarpeta(const fs::path& carpeta) {
    Sincronizar(carpeta.empty() ? fs::path(".") : carpeta, O_RDONLY | O_DIRECTORY);
}

void RenombrarArchivo(const fs::path& desde, const fs::path& hacia) {
    if (std::rename(desde.c_str(), hacia.c_str()) != 0)
        throw fs::filesystem_error("rename", desde, hacia,
                                   std::error_code(errno, std::generic_category()));
}

long IdProcesoActual() {
    return static_cast<long>(getpid());
}

bool ProcesoVivo(long id) {
    if (id <= 0)
        return false;
    // EPERM: it runs, under another user.
    return kill(static_cast<pid_t>(id), 0) == 0 || errno == EPERM;
}

}  // namespace manifiesto
