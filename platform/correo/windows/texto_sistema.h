#pragma once
// The system's words for an error, shared by the Windows ways to the mail program.

#include <windows.h>

#include <string>
#include <string_view>

#include "base/texto_ancho.h"

namespace manifiesto::correo_win32 {

// The system's text for an error or HRESULT code, without the line end it comes with.
inline std::string TextoDelSistema(DWORD codigo) {
    wchar_t* texto = nullptr;
    const DWORD n = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, codigo, 0, reinterpret_cast<wchar_t*>(&texto), 0, nullptr);
    std::wstring w = n != 0 && texto != nullptr ? std::wstring(texto, n) : std::wstring();
    if (texto != nullptr)
        LocalFree(texto);
    while (!w.empty() &&
           (w.back() == L'\r' || w.back() == L'\n' || w.back() == L' ' || w.back() == L'.')) {
        w.pop_back();
    }
    if (w.empty()) {
        wchar_t hex[16];
        wsprintfW(hex, L"0x%08lX", static_cast<unsigned long>(codigo));
        return "código " + DesdeAncho(hex);
    }
    return DesdeAncho(w);
}

}  // namespace manifiesto::correo_win32
