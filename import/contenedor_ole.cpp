/*
 * Scans a compound file in slots of 128 bytes from the end of its 512-byte header, without
 * following its sector chains, and stops at the first slot that has the form of the wanted
 * directory entry.
 */
#include "import/contenedor_ole.h"

#include <array>
#include <cstring>

namespace manifiesto {

namespace {

constexpr std::size_t kCabecera = 512;
constexpr std::size_t kEntrada = 128;

bool EsEntradaCifrada(const char* entrada) {
    static constexpr char kNombre[] = "EncryptedPackage";
    // UTF-16LE name, its length in bytes with the terminator, then the type (2: stream).
    for (std::size_t i = 0; i < sizeof kNombre; ++i) {
        if (entrada[2 * i] != kNombre[i] || entrada[2 * i + 1] != 0)
            return false;
    }
    const auto largo =
        static_cast<unsigned char>(entrada[64]) | static_cast<unsigned char>(entrada[65]) << 8;
    return largo == 2 * sizeof kNombre && entrada[66] == 2;
}

}  // namespace

bool TienePaqueteCifrado(std::istream& archivo) {
    archivo.seekg(static_cast<std::streamoff>(kCabecera));
    std::array<char, kEntrada> entrada{};
    // A last piece shorter than a slot fails the read and ends the search.
    while (archivo.read(entrada.data(), entrada.size())) {
        if (EsEntradaCifrada(entrada.data()))
            return true;
    }
    return false;
}

}  // namespace manifiesto
