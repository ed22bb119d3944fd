#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <utility>

namespace manifiesto {

// What a save needs of the file system to survive a crash or a power cut. Each throws
// std::filesystem::system_error (a filesystem_error) naming the path when the system refuses.

// Sends a file's contents to the disk (fsync; FlushFileBuffers on Windows).
void SincronizarArchivo(const std::filesystem::path& archivo);
// Sends a folder's entries to the disk, so that the names created, renamed or removed in it
// stay as they are after a crash (fsync on the folder; on Windows the renames below go
// through to the disk themselves and this does nothing).
void SincronizarCarpeta(const std::filesystem::path& carpeta);
// Gives a file another name in the same folder, replacing a file of that name in one step
// (rename; MoveFileEx with MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH on Windows).
void RenombrarArchivo(const std::filesystem::path& desde, const std::filesystem::path& hacia);

// This process's id, and whether a process of that id is running: what tells files that a
// running program is still writing from those that a dead one left, where no lock can tell.
long IdProcesoActual();
bool ProcesoVivo(long id);

// An exclusive hold on a lock file, which makes saves into one folder take turns: between
// threads and processes of this machine and, through the file server, of other machines
// sharing the folder. The system lets go of it when its holder dies, however it dies.
//
// On POSIX systems an open-file-description lock (fcntl) on the file; on Windows the file
// opened with no sharing. The file is made when missing and removed when the hold ends, so
// the folder keeps nothing of it; a symbolic link in its place is not followed.
class BloqueoArchivo {
  public:
    // One try: nothing when someone else holds the lock. Where the system offers no lock (a
    // folder that cannot be written or that is missing, a file system without locks) the
    // object comes back without one (Efectivo() false), since what follows will say what is
    // wrong, or do without. Throws filesystem_error for anything else in the way (a folder
    // in the file's place, among others).
    static std::optional<BloqueoArchivo> Tomar(const std::filesystem::path& archivo);

    BloqueoArchivo(BloqueoArchivo&& otro) noexcept
        : archivo_(std::move(otro.archivo_)), manija_(std::exchange(otro.manija_, kSinManija)) {}
    BloqueoArchivo& operator=(BloqueoArchivo&& otro) noexcept {
        if (this != &otro) {
            Soltar();
            archivo_ = std::move(otro.archivo_);
            manija_ = std::exchange(otro.manija_, kSinManija);
        }
        return *this;
    }
    BloqueoArchivo(const BloqueoArchivo&) = delete;
    BloqueoArchivo& operator=(const BloqueoArchivo&) = delete;
    ~BloqueoArchivo() { Soltar(); }

    bool Efectivo() const { return manija_ != kSinManija; }

  private:
    static constexpr std::intptr_t kSinManija = -1;
    BloqueoArchivo(std::filesystem::path archivo, std::intptr_t manija)
        : archivo_(std::move(archivo)), manija_(manija) {}
    // Lets go of the lock and removes the file; nothing when there is no lock.
    void Soltar() noexcept;

    std::filesystem::path archivo_;
    std::intptr_t manija_ = kSinManija;
};

}  // namespace manifiesto
