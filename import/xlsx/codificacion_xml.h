#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "import/xlsx/fuente_bytes.h"

namespace manifiesto::xlsx {

// The encodings a workbook part comes in: writers use UTF-8, now and then UTF-16.
enum class Codificacion : std::uint8_t { Utf8, Utf16Le, Utf16Be };

// What the first bytes of a document say: UTF-16 by its byte-order mark or by a zero byte in the
// first pair (a document starts with ASCII), otherwise UTF-8. `bom` is the length of a UTF-16
// byte-order mark.
struct Arranque {
    Codificacion codificacion = Codificacion::Utf8;
    std::size_t bom = 0;
};
Arranque DetectarArranque(std::string_view primeros);

// The encoding an XML declaration's `encoding` names, or nothing for any other than UTF-8 and
// UTF-16. "UTF-16" stands for the byte order the document already has.
std::optional<Codificacion> CodificacionDeNombre(std::string_view nombre, Codificacion actual);

// UTF-16 bytes in `codificacion` from `origen` as UTF-8, after the bytes in `pendientes`
// (already taken from it). What cannot be a character (an unpaired surrogate, an odd trailing
// byte) comes out as the byte 0xFF, which the scanner refuses where it stands.
std::unique_ptr<FuenteBytes> Transcodificar(FuenteBytes& origen, Codificacion codificacion,
                                            std::string pendientes);

}  // namespace manifiesto::xlsx
