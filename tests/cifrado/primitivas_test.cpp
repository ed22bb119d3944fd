/*
 * Tests the hash, AES and Base64 helpers on their own against known results, apart from any
 * workbook. Binary values are written as hexadecimal text and converted by two small helpers, so a
 * failed hash comparison prints something readable.
 */
#include <gtest/gtest.h>

#include <string>

#include "base/error.h"
#include "import/cifrado/base64.h"
#include "import/cifrado/descifrado_aes.h"
#include "import/cifrado/resumen.h"

namespace manifiesto::cifrado {
namespace {

// The loop variable is unsigned so that bytes from 0x80 up give an index from 0 to 15 after the
// shift; 0xa9 becomes "a9".
std::string Hex(std::string_view bytes) {
    static constexpr char kDigitos[] = "0123456789abcdef";
    std::string texto;
    for (unsigned char c : bytes) {
        texto += kDigitos[c >> 4];
        texto += kDigitos[c & 15];
    }
    return texto;
}

// Takes two digits at a time, so a last odd digit is dropped; `std::stoi` throws if a pair does
// not start with a hexadecimal digit.
std::string Bytes(std::string_view hex) {
    std::string bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes += static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16));
    return bytes;
}

// The published test vectors of each hash, so that the library the build found (Debian's, or
// the one cross-built for Windows) is the one each name means.
TEST(Resumen, VectoresPublicados) {
    EXPECT_EQ(Hex(Resumir(AlgoritmoResumen::Sha1, "abc")),
              "a9993e364706816aba3e25717850c26c9cd0d89d");
    EXPECT_EQ(Hex(Resumir(AlgoritmoResumen::Sha256, "abc")),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(Hex(Resumir(AlgoritmoResumen::Sha512, "abc")),
              "ddaf35a193617abacc417349ae20413112e6fa4e89a97ea20a9eeee64b55d39a"
              "2192992a274fc1a836ba3c23a3feebbd454d4423643ce80e2a9ac94fa54ca49f");
    // In pieces, and afresh after a digest.
    Resumen r(AlgoritmoResumen::Sha384);
    EXPECT_EQ(r.Agregar("a").Agregar("bc").Terminar(), Resumir(AlgoritmoResumen::Sha384, "abc"));
    // Uses the same object again without any reset, so `Terminar` must leave it ready for a new
    // message.
    EXPECT_EQ(r.Agregar("abc").Terminar(), Resumir(AlgoritmoResumen::Sha384, "abc"));
    // In bytes: 384 bits are 48.
    EXPECT_EQ(r.Tamano(), 48u);
}

// FIPS-197's examples for each key size, and SP 800-38A's chained blocks.
TEST(DescifradoAes, VectoresPublicados) {
    const std::string claro = Bytes("00112233445566778899aabbccddeeff");
    const struct {
        const char* clave;
        const char* cifrado;
    } casos[] = {
        {"000102030405060708090a0b0c0d0e0f", "69c4e0d86a7b0430d8cdb78070b4c55a"},
        {"000102030405060708090a0b0c0d0e0f1011121314151617", "dda97ca4864cdfe06eaf70a0ec0d7191"},
        {"000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f",
         "8ea2b7ca516745bfeafc49904b496089"},
    };
    for (const auto& c : casos) {
        // The same block twice must give the same plain text twice: ECB handles each block alone,
        // and no padding is taken off the end.
        const std::string doble = Bytes(c.cifrado) + Bytes(c.cifrado);
        EXPECT_EQ(DescifradoAes(Bytes(c.clave)).Ecb(doble), claro + claro) << c.clave;
    }
    const DescifradoAes aes(Bytes("2b7e151628aed2a6abf7158809cf4f3c"));
    // The first argument is the initial vector. With two blocks, the second comes out right only
    // if it is chained to the first block's ciphertext.
    EXPECT_EQ(
        Hex(aes.Cbc(Bytes("000102030405060708090a0b0c0d0e0f"),
                    Bytes("7649abac8119b246cee98e9b12e9197d5086cb9b507219ee95db113a917678b2"))),
        "6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51");
    // AES keys have 16, 24 or 32 bytes, so 20 must be refused.
    EXPECT_THROW(DescifradoAes(std::string(20, 'k')), Error);
}

TEST(Base64, DecodificaYRechaza) {
    // "TWFu" gives "Man", and "eQ==" gives the single byte "y".
    EXPECT_EQ(DecodificarBase64("TWFueQ=="), "Many");
    // Line breaks and spaces between groups are passed over, while a character outside the
    // alphabet is an error.
    EXPECT_EQ(DecodificarBase64("TWFu\r\n eQ=="), "Many");
    EXPECT_THROW(DecodificarBase64("TW*u"), Error);
}

}  // namespace
}  // namespace manifiesto::cifrado
