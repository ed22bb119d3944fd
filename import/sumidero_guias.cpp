#include "import/sumidero_guias.h"

#include <string>

namespace manifiesto {
namespace {

// "256 MiB" rather than 268435456 bytes, in the unit the limit is a whole number of.
std::string TextoBytes(std::uint64_t bytes) {
    if (bytes >= (std::uint64_t{1} << 20) && bytes % (std::uint64_t{1} << 20) == 0)
        return std::to_string(bytes >> 20) + " MiB";
    if (bytes >= (std::uint64_t{1} << 10) && bytes % (std::uint64_t{1} << 10) == 0)
        return std::to_string(bytes >> 10) + " KiB";
    return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
}

}  // namespace

void FilasEnMemoria::Excedido(std::size_t guia) const {
    throw ErrorTextoFilas(
        "sus guías suman más de " + TextoBytes(textoMaximo_) +
        " de texto, lo más que admite la lista (la lectura se detuvo en la guía " +
        std::to_string(guia) + "); suele deberse a un texto muy largo repetido en muchas filas");
}

}  // namespace manifiesto
