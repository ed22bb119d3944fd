/*
 * Converts text between UTF-8 and Windows-1252 one character at a time, with LeerUtf8 and
 * AnadirUtf8 on the UTF-8 side and the detalle1252 tables on the other.
 */
#include "base/windows_1252.h"

#include <algorithm>

#include "base/utf8.h"

namespace manifiesto {

const std::array<char16_t, 128>& AltosWindows1252() {
    return detalle1252::kAltos;
}

char ByteWindows1252(char16_t unidad) {
    // These units equal their bytes and skip the search; 0x80 to 0x9F do not and go through the
    // table.
    if (unidad < 0x80 || (unidad >= 0xA0 && unidad <= 0xFF))
        return static_cast<char>(unidad);
    const auto& tabla = detalle1252::kUnidades;
    const auto it = std::lower_bound(
        tabla.begin(), tabla.end(), unidad,
        [](const detalle1252::Unidad1252& u, char16_t buscada) { return u.unidad < buscada; });
    // The search stops at the first entry not below the unit, which may be a larger one or the
    // end.
    if (it != tabla.end() && it->unidad == unidad)
        return static_cast<char>(it->byte);
    return '?';
}

std::string Utf8AWindows1252(std::string_view utf8) {
    std::string bytes;
    bytes.reserve(utf8.size());
    std::size_t i = 0;
    while (i < utf8.size()) {
        const char32_t c = LeerUtf8(utf8, i);
        // Tested before the cast, which would cut U+1F600 down to 0xF600.
        if (c > 0xFFFF)
            bytes += "??";  // a surrogate pair: two units with no byte
        else
            bytes += ByteWindows1252(static_cast<char16_t>(c));
    }
    return bytes;
}

std::string Windows1252AUtf8(std::string_view bytes) {
    std::string utf8;
    utf8.reserve(bytes.size());
    for (const char b : bytes)
        AnadirUtf8(utf8, CaracterWindows1252(static_cast<unsigned char>(b)));
    return utf8;
}

}  // namespace manifiesto
