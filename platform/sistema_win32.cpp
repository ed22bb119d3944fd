#include <windows.h>

#include <cerrno>
#include <string>

#include "base/sistema.h"
#include "base/texto_ancho.h"

namespace manifiesto {
std::string DirectorioWindows() {
    wchar_t buffer[256];
    const UINT largo = GetWindowsDirectoryW(buffer, 255);
    if (largo == 0)
        return {};
    if (largo < 255)
        return DesdeAncho(std::wstring_view(buffer, largo));
    // Too long for the buffer: the answer is the size it needs, NUL included. A cut path
    // would name another folder, so ask again with room for all of it.
    std::wstring largoBuffer(largo, L'\0');
    const UINT escrito = GetWindowsDirectoryW(largoBuffer.data(), largo);
    if (escrito == 0 || escrito >= largo)
        return {};
    return DesdeAncho(std::wstring_view(largoBuffer.data(), escrito));
}

std::string NombreBaseEjecutable() {
    std::wstring ruta(MAX_PATH, L'\0');
    for (;;) {
        const DWORD largo =
            GetModuleFileNameW(nullptr, ruta.data(), static_cast<DWORD>(ruta.size()));
        if (largo == 0)
            return "manifiesto";
        if (largo < ruta.size()) {
            ruta.resize(largo);
            break;
        }
        ruta.resize(ruta.size() * 2);
    }
    const auto barra = ruta.find_last_of(L"\\/:");
    std::wstring nombre = barra == std::wstring::npos ? ruta : ruta.substr(barra + 1);
    if (const auto punto = nombre.rfind(L'.'); punto != std::wstring::npos)
        nombre.resize(punto);
    return DesdeAncho(nombre);
}

void OlvidarErrorSistema() {
    errno = 0;
    SetLastError(ERROR_SUCCESS);
}

std::error_code UltimoErrorSistema() {
    if (const DWORD codigo = GetLastError(); codigo != ERROR_SUCCESS)
        return std::error_code(static_cast<int>(codigo), std::system_category());
    return std::error_code(errno != 0 ? errno : EIO, std::generic_category());
}

namespace {

// The C library's numbers that reach a save, as Windows numbers the same fault, so that they too
// are said in the user's language. Others keep the C library's text.
DWORD CodigoWindows(int numero) {
    switch (numero) {
        case ENOENT:
            return ERROR_PATH_NOT_FOUND;
        case EACCES:
        case EPERM:
            return ERROR_ACCESS_DENIED;
        case ENOSPC:
            return ERROR_DISK_FULL;
        case EEXIST:
            return ERROR_ALREADY_EXISTS;
        case EROFS:
            return ERROR_WRITE_PROTECT;
        case EBUSY:
            return ERROR_SHARING_VIOLATION;
        case EIO:
            return ERROR_GEN_FAILURE;
        default:
            return ERROR_SUCCESS;
    }
}

}  // namespace

std::string TextoErrorSistema(const std::error_code& codigo) {
    DWORD numero = ERROR_SUCCESS;
    if (codigo.category() == std::system_category())
        numero = static_cast<DWORD>(codigo.value());
    else if (codigo.category() == std::generic_category())
        numero = CodigoWindows(codigo.value());
    if (numero == ERROR_SUCCESS)
        return codigo.message();
    wchar_t* texto = nullptr;
    // Language 0: the thread's, then the user's, then the system's, as Windows looks them up.
    const DWORD largo = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, numero, 0, reinterpret_cast<wchar_t*>(&texto), 0, nullptr);
    if (largo == 0 || texto == nullptr)
        return codigo.message();
    std::wstring ancho(texto, largo);
    LocalFree(texto);
    while (!ancho.empty() && (ancho.back() == L'\r' || ancho.back() == L'\n' ||
                              ancho.back() == L' ' || ancho.back() == L'.'))
        ancho.pop_back();
    return DesdeAncho(ancho);
}

}  // namespace manifiesto
