#include <windows.h>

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

}  // namespace manifiesto
