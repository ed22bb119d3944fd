#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <random>
#include <vector>

#include "import/xlsx/crc32.h"

namespace manifiesto {
namespace {

std::vector<unsigned char> Aleatorios(std::size_t cantidad) {
    std::mt19937 generador(20261217);
    std::vector<unsigned char> bytes(cantidad);
    for (auto& b : bytes)
        b = static_cast<unsigned char>(generador());
    return bytes;
}

std::uint32_t Zlib(std::uint32_t crc, const unsigned char* p, std::size_t n) {
    return static_cast<std::uint32_t>(crc32_z(crc, p, n));
}

// Every length around the fold's steps (16 and 64 bytes), at every alignment, from a fresh start
// and from a CRC carried on; then a large buffer in uneven pieces.
TEST(Crc32, ElMismoQueElDeZlib) {
    const auto datos = Aleatorios(1 << 20);
    for (std::size_t largo = 0; largo <= 600; ++largo) {
        for (std::size_t desde = 0; desde < 16; ++desde) {
            const unsigned char* p = datos.data() + desde;
            ASSERT_EQ(xlsx::Crc32(0, p, largo), Zlib(0, p, largo)) << largo << " desde " << desde;
            ASSERT_EQ(xlsx::Crc32(0xDEADBEEF, p, largo), Zlib(0xDEADBEEF, p, largo)) << largo;
        }
    }
    std::uint32_t enPiezas = 0;
    std::size_t hecho = 0;
    for (std::size_t pieza = 1; hecho < datos.size(); pieza = pieza * 3 + 7) {
        const std::size_t n = std::min(pieza % 70000, datos.size() - hecho);
        enPiezas = xlsx::Crc32(enPiezas, datos.data() + hecho, n);
        hecho += n;
    }
    EXPECT_EQ(enPiezas, Zlib(0, datos.data(), datos.size()));
    const std::vector<unsigned char> ceros(4096, 0);
    EXPECT_EQ(xlsx::Crc32(0, ceros.data(), ceros.size()), Zlib(0, ceros.data(), ceros.size()));
}

}  // namespace
}  // namespace manifiesto
