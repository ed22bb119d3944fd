/*
 * Reserves a unique name with GetTempFileNameW, reopens that file as delete-on-close, and passes
 * it up from Win32 handle to C runtime descriptor to stdio stream. Each layer takes over the one
 * below, so a failure closes only the outermost one reached before throwing.
 */
#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <array>
#include <string>
#include <system_error>

#include "base/error.h"
#include "base/motivo_sistema.h"
#include "base/utf8.h"
#include "platform/archivo_temporal.h"

namespace manifiesto {

namespace {

[[noreturn]] void Fallo(const std::wstring& carpeta, DWORD error) {
    throw Error("No se pudo crear un archivo temporal en " +
                Utf16AUtf8(std::u16string_view(reinterpret_cast<const char16_t*>(carpeta.data()),
                                               carpeta.size())) +
                ": " +
                MotivoSistema(std::error_code(static_cast<int>(error), std::system_category())));
}

}  // namespace

ArchivoTemporal AbrirArchivoTemporal() {
    std::array<wchar_t, MAX_PATH + 1> carpeta{};
    const DWORD largo = GetTempPathW(static_cast<DWORD>(carpeta.size()), carpeta.data());
    // On success the length leaves out the final null; a larger value than the buffer is the size
    // needed, and the buffer then holds no usable path.
    if (largo == 0 || largo > carpeta.size())
        Fallo(L"la carpeta temporal", GetLastError());
    const std::wstring enCarpeta(carpeta.data(), largo);
    std::array<wchar_t, MAX_PATH + 1> nombre{};
    // A name of its own: GetTempFileName makes the file, which is then opened again to go when
    // closed.
    if (GetTempFileNameW(enCarpeta.c_str(), L"mnf", 0, nombre.data()) == 0)
        Fallo(enCarpeta, GetLastError());
    HANDLE manija =
        CreateFileW(nombre.data(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                    FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (manija == INVALID_HANDLE_VALUE) {
        // Read before DeleteFileW can overwrite it. No delete-on-close handle was opened, so the
        // reserved file must be removed by name.
        const DWORD error = GetLastError();
        DeleteFileW(nombre.data());
        Fallo(enCarpeta, error);
    }
    // Once this succeeds the descriptor owns the handle: _close closes both, and CloseHandle must
    // not follow.
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(manija), _O_RDWR | _O_BINARY);
    if (fd < 0) {
        CloseHandle(manija);
        Fallo(enCarpeta, ERROR_TOO_MANY_OPEN_FILES);
    }
    std::FILE* archivo = _fdopen(fd, "w+b");
    if (archivo == nullptr) {
        _close(fd);
        Fallo(enCarpeta, ERROR_TOO_MANY_OPEN_FILES);
    }
    return ArchivoTemporal(archivo);
}

}  // namespace manifiesto
