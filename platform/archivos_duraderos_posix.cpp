#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <system_error>

#include "platform/archivos_duraderos.h"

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

namespace {

// Open-file-description locks belong to the open file, not to the process: two holds taken in
// one process exclude each other too. Where the system lacks them, the process's own locks.
#ifdef F_OFD_SETLK
constexpr int kBloquear = F_OFD_SETLK;
#else
constexpr int kBloquear = F_SETLK;
#endif

bool SinBloqueoPosible(int error) {
    return error == EACCES || error == EPERM || error == EROFS || error == ENOENT ||
           error == ENOTDIR || error == ENOLCK || error == EOPNOTSUPP || error == ENOSYS ||
           error == EINVAL;
}

}  // namespace

std::optional<BloqueoArchivo> BloqueoArchivo::Tomar(const fs::path& archivo) {
    for (;;) {
        int fd;
        do {
            fd = open(archivo.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
        } while (fd < 0 && errno == EINTR);
        if (fd < 0) {
            if (SinBloqueoPosible(errno))
                return BloqueoArchivo(archivo, kSinManija);
            Fallo("open", archivo);
        }
        struct flock cerrojo = {};
        cerrojo.l_type = F_WRLCK;
        cerrojo.l_whence = SEEK_SET;
        if (fcntl(fd, kBloquear, &cerrojo) != 0) {
            const int error = errno;
            close(fd);
            if (error == EAGAIN || error == EACCES)
                return std::nullopt;
            if (SinBloqueoPosible(error))
                return BloqueoArchivo(archivo, kSinManija);
            errno = error;
            Fallo("fcntl", archivo);
        }
        // The holder before us may have removed the file between our opening it and locking
        // it, and a third may have made a new one since: the lock counts only on the file
        // that bears the name now.
        struct stat abierto = {};
        struct stat conNombre = {};
        if (fstat(fd, &abierto) == 0 && lstat(archivo.c_str(), &conNombre) == 0 &&
            abierto.st_dev == conNombre.st_dev && abierto.st_ino == conNombre.st_ino)
            return BloqueoArchivo(archivo, fd);
        close(fd);
    }
}

void BloqueoArchivo::Soltar() noexcept {
    if (manija_ == kSinManija)
        return;
    // Removed while still held, so that whoever opens the name next finds a new file.
    unlink(archivo_.c_str());
    close(static_cast<int>(manija_));
    manija_ = kSinManija;
}

}  // namespace manifiesto
