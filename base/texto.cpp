/*
 * Both return a new string: trimming copies what Recortada keeps, and upper-casing leaves bytes
 * outside a to z, UTF-8 sequences included, as they are.
 */
#include "base/texto.h"

namespace manifiesto {

std::string Recortar(std::string_view texto) {
    return std::string(Recortada(texto));
}

std::string MayusculasAscii(std::string_view texto) {
    std::string resultado(texto);
    for (char& c : resultado) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
    return resultado;
}

}  // namespace manifiesto
