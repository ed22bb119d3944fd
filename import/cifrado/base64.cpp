/*
 * Decodes a whole Base64 text with one update of Nettle's decoder and its closing check.
 */
#include "import/cifrado/base64.h"

#include <nettle/base64.h>

#include <cstdint>

#include "base/error.h"

namespace manifiesto::cifrado {

std::string DecodificarBase64(std::string_view texto) {
    std::string bytes(BASE64_DECODE_LENGTH(texto.size()), '\0');
    base64_decode_ctx contexto;
    base64_decode_init(&contexto);
    std::size_t cantidad = bytes.size();
    // The update accepts a text cut in the middle of a group; the final call refuses it.
    if (base64_decode_update(&contexto, &cantidad, reinterpret_cast<std::uint8_t*>(bytes.data()),
                             texto.size(), texto.data()) == 0 ||
        base64_decode_final(&contexto) == 0) {
        throw Error("la descripción del cifrado tiene un valor que no está en Base64");
    }
    // The buffer was sized for the most the text could give: "QUI=" reserves 3 bytes and decodes
    // to 2.
    bytes.resize(cantidad);
    return bytes;
}

}  // namespace manifiesto::cifrado
