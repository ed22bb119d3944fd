#pragma once

#include <filesystem>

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
// running program is still writing from those that a dead one left.
long IdProcesoActual();
bool ProcesoVivo(long id);

}  // namespace manifiesto
