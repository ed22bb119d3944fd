#pragma once

#include <string>
#include <string_view>

#include "base/utf8.h"

namespace manifiesto {

// UTF-8 to and from the UTF-16 the Win32 calls take (wchar_t is 16 bits there).
inline std::wstring AAncho(std::string_view utf8) {
    const std::u16string u16 = Utf8AUtf16(utf8);
    return std::wstring(u16.begin(), u16.end());
}

inline std::string DesdeAncho(std::wstring_view ancho) {
    const std::u16string u16(ancho.begin(), ancho.end());
    return Utf16AUtf8(u16);
}

}  // namespace manifiesto
