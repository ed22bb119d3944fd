// The program's one UTF-8/UTF-16 converter, held to Windows' own: every text the Win32 calls
// take or give goes through it, so it must agree with the system on every well-formed text.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "base/texto_ancho.h"
#include "base/utf8.h"

namespace manifiesto {
namespace {

std::wstring DeWindows(const std::string& utf8) {
    const int n = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(),
                                      static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring ancho(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), static_cast<int>(utf8.size()),
                        ancho.data(), n);
    return ancho;
}

std::string AWindows(const std::wstring& ancho) {
    const int n = WideCharToMultiByte(CP_UTF8, 0, ancho.data(), static_cast<int>(ancho.size()),
                                      nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, ancho.data(), static_cast<int>(ancho.size()), utf8.data(), n,
                        nullptr, nullptr);
    return utf8;
}

TEST(TextoAncho, CoincideConWindowsEnCadaPuntoDeCodigo) {
    // Every code point, in blocks so that a difference names its neighbourhood.
    for (char32_t desde = 1; desde <= 0x10FFFF; desde += 0x400) {
        std::string utf8;
        for (char32_t c = desde; c < desde + 0x400 && c <= 0x10FFFF; ++c) {
            if (c >= 0xD800 && c <= 0xDFFF)
                continue;  // surrogates are no code points
            AnadirUtf8(utf8, c);
        }
        const std::wstring ancho = AAncho(utf8);
        ASSERT_EQ(ancho, DeWindows(utf8)) << std::hex << static_cast<unsigned>(desde);
        ASSERT_EQ(DesdeAncho(ancho), AWindows(ancho)) << std::hex << static_cast<unsigned>(desde);
        ASSERT_EQ(DesdeAncho(ancho), utf8);
    }
}

}  // namespace
}  // namespace manifiesto
