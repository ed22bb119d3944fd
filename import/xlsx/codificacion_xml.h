#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "import/xlsx/fuente_bytes.h"

namespace manifiesto::xlsx {

// The encodings an XML document may come in, as Expat knows them without help.
enum class Codificacion : std::uint8_t { Utf8, Latin1, Ascii, Utf16Le, Utf16Be };

// What the first bytes of a document say: UTF-16 by its byte-order mark or by a zero byte in the
// first pair (a document starts with ASCII), otherwise an 8-bit encoding that the declaration
// settles. `bom` is the length of a UTF-16 byte-order mark.
struct Arranque {
    Codificacion codificacion = Codificacion::Utf8;
    std::size_t bom = 0;
};
Arranque DetectarArranque(std::string_view primeros);

// The encoding an XML declaration's `encoding` names, or nothing for a name Expat does not
// know. "UTF-16" stands for the byte order the document already has.
std::optional<Codificacion> CodificacionDeNombre(std::string_view nombre, Codificacion actual);

// Bytes in `codificacion` from `origen` as UTF-8, after the bytes in `pendientes` (already
// taken from it). What cannot be a character (an unpaired surrogate, a byte past US-ASCII, an
// odd trailing byte) comes out as the byte 0xFF, which the scanner refuses where it stands.
std::unique_ptr<FuenteBytes> Transcodificar(FuenteBytes& origen, Codificacion codificacion,
                                            std::string pendientes);

}  // namespace manifiesto::xlsx
