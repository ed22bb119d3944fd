#include <windows.h>

#include <system_error>

#include "platform/archivos_duraderos.h"

namespace manifiesto {
namespace fs = std::filesystem;
namespace {

[[noreturn]] void Fallo(const char* que, const fs::path& ruta, DWORD codigo = GetLastError()) {
    throw fs::filesystem_error(que, ruta,
                               std::error_code(static_cast<int>(codigo), std::system_category()));
}

}  // namespace

void SincronizarArchivo(const fs::path& archivo) {
    // FlushFileBuffers needs a handle that may write; the file is not changed.
    HANDLE manija = CreateFileW(archivo.c_str(), GENERIC_WRITE,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (manija == INVALID_HANDLE_VALUE)
        Fallo("CreateFileW", archivo);
    const BOOL hecho = FlushFileBuffers(manija);
    const DWORD codigo = GetLastError();
    CloseHandle(manija);
    if (!hecho)
        Fallo("FlushFileBuffers", archivo, codigo);
}

void SincronizarCarpeta(const fs::path&) {
    // NTFS journals its names, and every rename below is made with MOVEFILE_WRITE_THROUGH.
}

void RenombrarArchivo(const fs::path& desde, const fs::path& hacia) {
    if (!MoveFileExW(desde.c_str(), hacia.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        const DWORD codigo = GetLastError();
        throw fs::filesystem_error(
            "MoveFileExW", desde, hacia,
            std::error_code(static_cast<int>(codigo), std::system_category()));
    }
}

long IdProcesoActual() {
    return static_cast<long>(GetCurrentProcessId());
}

bool ProcesoVivo(long id) {
    if (id <= 0)
        return false;
    HANDLE proceso = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(id));
    if (proceso == nullptr)
        return GetLastError() == ERROR_ACCESS_DENIED;  // it runs, under another user
    DWORD salida = 0;
    const BOOL leido = GetExitCodeProcess(proceso, &salida);
    CloseHandle(proceso);
    return leido && salida == STILL_ACTIVE;
}

std::optional<BloqueoArchivo> BloqueoArchivo::Tomar(const fs::path& archivo) {
    // Opened with no sharing, the file itself is the lock: the file server refuses every other
    // opening, from this machine or another, until the handle is closed, which the system does
    // when the process dies; the file goes with the last handle.
    HANDLE manija = CreateFileW(
        archivo.c_str(), GENERIC_READ | GENERIC_WRITE | DELETE, 0, nullptr, OPEN_ALWAYS,
        FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (manija != INVALID_HANDLE_VALUE)
        return BloqueoArchivo(archivo, reinterpret_cast<std::intptr_t>(manija));
    const DWORD codigo = GetLastError();
    switch (codigo) {
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
            return std::nullopt;
        case ERROR_ACCESS_DENIED:
        case ERROR_WRITE_PROTECT:
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_DIRECTORY:
        case ERROR_NOT_SUPPORTED:
            return BloqueoArchivo(archivo, kSinManija);
        default:
            Fallo("CreateFileW", archivo, codigo);
    }
}

void BloqueoArchivo::Soltar() noexcept {
    if (manija_ == kSinManija)
        return;
    CloseHandle(reinterpret_cast<HANDLE>(manija_));
    manija_ = kSinManija;
}

}  // namespace manifiesto
