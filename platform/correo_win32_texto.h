/*
 * Converts between UTF-8 and the UTF-16 that Windows calls take, and turns system error codes into
 * UTF-8 messages.
 */
#pragma once
// Text and error helpers shared by the Windows mail ways.

#include <windows.h>

#include <string>
#include <string_view>

namespace manifiesto::correo_win32 {

inline std::wstring Utf16(std::string_view utf8) {
    // The conversion call fails on a zero length, so empty text returns before it.
    if (utf8.empty())
        return {};
    // This first call only measures. With an explicit length no NUL is counted, so n is the exact
    // size: "ñ" is two bytes in, one unit out.
    const int n =
        MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring w(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), w.data(), n);
    return w;
}

inline std::string Utf8(std::wstring_view utf16) {
    if (utf16.empty())
        return {};
    const int n = WideCharToMultiByte(CP_UTF8, 0, utf16.data(), static_cast<int>(utf16.size()),
                                      nullptr, 0, nullptr, nullptr);
    std::string s(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, utf16.data(), static_cast<int>(utf16.size()), s.data(), n,
                        nullptr, nullptr);
    return s;
}

// The system's text for an error or HRESULT code, without the line end it comes with.
inline std::string TextoDelSistema(DWORD codigo) {
    wchar_t* texto = nullptr;
    // The system allocates the buffer, hence the pointer's address here and LocalFree below;
    // inserts such as %1 stay as written because no arguments are passed.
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
    // A code without system text is shown in hex: 5 gives "código 0x00000005", ten characters and
    // a NUL within the 16.
    if (w.empty()) {
        wchar_t hex[16];
        wsprintfW(hex, L"0x%08lX", static_cast<unsigned long>(codigo));
        return "código " + Utf8(hex);
    }
    return Utf8(w);
}

}  // namespace manifiesto::correo_win32
