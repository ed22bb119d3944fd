/*
 * Decrypts the "EncryptedPackage" stream into the plain archive, given the package's key. The
 * first 8 bytes hold the plain size, which is checked against the stream before memory is reserved
 * for it. The rest is read straight into the result and decrypted there piece by piece,
 * independent blocks for the binary kind and chained segments for the XML one.
 */
#include "import/cifrado/paquete_cifrado.h"

#include <algorithm>
#include <cstdint>

#include "base/error.h"
#include "import/cifrado/descifrado_aes.h"
#include "import/xls/bytes_le.h"

namespace manifiesto::cifrado {

namespace {

[[noreturn]] void Danado() {
    throw Error("el contenido cifrado del libro está dañado o incompleto");
}

// The XML kind encrypts the package in segments of this size, each chained from its own IV.
constexpr std::size_t kSegmento = 4096;
// The binary kind's blocks are independent: decrypted this many at a time.
constexpr std::size_t kTramo = std::size_t{1} << 20;

// Lowest byte first whatever the machine's order: 258 gives 02 01 00 00.
std::string Le32(std::uint32_t n) {
    return {static_cast<char>(n & 0xFF), static_cast<char>((n >> 8) & 0xFF),
            static_cast<char>((n >> 16) & 0xFF), static_cast<char>(n >> 24)};
}

void Leer(FlujoBytes& paquete, std::uint64_t desde, char* destino, std::size_t cantidad) {
    if (paquete.Leer(desde, destino, cantidad) != cantidad)
        Danado();
}

}  // namespace

std::string DescifrarPaquete(const InformacionCifrado& informacion, std::string_view clave,
                             FlujoBytes& paquete, ProgresoLectura* progreso) {
    // The plain size first, then the encrypted bytes, padded to whole AES blocks.
    const std::uint64_t total = paquete.Tamano();
    if (total < 8)
        Danado();
    char cabecera[8];
    Leer(paquete, 0, cabecera, sizeof cabecera);
    const std::uint64_t tamano = xls::U64(std::string_view(cabecera, 8), 0);
    const std::uint64_t cifrados = total - 8;
    if (tamano > cifrados)
        Danado();
    // Rounds up to whole blocks: 5000 plain bytes need 5008 encrypted ones. Anything after them in
    // the stream is ignored.
    const std::uint64_t bloques = (tamano + kBloqueAes - 1) / kBloqueAes * kBloqueAes;
    if (bloques > cifrados)
        Danado();

    const DescifradoAes aes(clave);
    const auto* agil = std::get_if<CifradoAgil>(&informacion);
    // Both sizes are multiples of 16, so no piece ends inside a block.
    const std::size_t tramo = agil != nullptr ? kSegmento : kTramo;
    std::string claro(static_cast<std::size_t>(bloques), '\0');
    for (std::uint64_t hecho = 0, segmento = 0; hecho < bloques; hecho += tramo, ++segmento) {
        // For the XML kind this asks about once per MiB.
        if (progreso != nullptr && segmento % 256 == 255 && progreso->Cancelado())
            throw LecturaCancelada();
        const auto cantidad =
            static_cast<std::size_t>(std::min<std::uint64_t>(tramo, bloques - hecho));
        char* destino = claro.data() + hecho;
        Leer(paquete, 8 + hecho, destino, cantidad);
        if (agil == nullptr) {
            aes.Ecb(destino, cantidad);
            continue;
        }
        // The number enters the IV as 32 bits; a larger one would repeat earlier IVs.
        if (segmento > UINT32_MAX)
            Danado();
        // Salt and segment number give each segment its own IV. The 5008 bytes above make segment
        // 0 with 4096 and segment 1 with 912.
        std::string iv = Resumir(agil->datos.resumen,
                                 agil->datos.sal + Le32(static_cast<std::uint32_t>(segmento)));
        iv.resize(agil->datos.bloque, '\x36');
        aes.Cbc(iv, destino, cantidad);
    }
    // Removes the padding of the last block, 8 bytes in that example.
    claro.resize(static_cast<std::size_t>(tamano));
    return claro;
}

}  // namespace manifiesto::cifrado
