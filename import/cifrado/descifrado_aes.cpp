/*
 * AES decryption for the encrypted-workbook readers, done in place by Nettle. The key's length
 * chooses both the key schedule built at construction and the cipher function used afterwards, so
 * the two agree on one member of the shared context. Decrypting leaves the expanded key as it was,
 * so one object serves any number of calls, each starting afresh.
 */
#include "import/cifrado/descifrado_aes.h"

#include <nettle/aes.h>
#include <nettle/cbc.h>

#include <cstdint>

#include "base/clave_secreta.h"
#include "base/error.h"

namespace manifiesto::cifrado {

namespace {

// Nettle's chaining calls the cipher through one signature for every key size.
void Descifrar128(const void* c, std::size_t n, std::uint8_t* d, const std::uint8_t* s) {
    aes128_decrypt(static_cast<const aes128_ctx*>(c), n, d, s);
}
void Descifrar192(const void* c, std::size_t n, std::uint8_t* d, const std::uint8_t* s) {
    aes192_decrypt(static_cast<const aes192_ctx*>(c), n, d, s);
}
void Descifrar256(const void* c, std::size_t n, std::uint8_t* d, const std::uint8_t* s) {
    aes256_decrypt(static_cast<const aes256_ctx*>(c), n, d, s);
}

}  // namespace

struct DescifradoAes::Estado {
    union {
        aes128_ctx a128;
        aes192_ctx a192;
        aes256_ctx a256;
    } contexto{};
    std::size_t bits = 0;

    // Covers the whole union, so the wipe does not depend on which key size was in use.
    ~Estado() { BorrarMemoria(&contexto, sizeof contexto); }

    nettle_cipher_func* Funcion() const {
        switch (bits) {
            case 128:
                return &Descifrar128;
            case 192:
                return &Descifrar192;
            // Means 256 bits: the constructor throws for other lengths, so no finished object
            // reaches this with `bits` still 0.
            default:
                return &Descifrar256;
        }
    }
};

DescifradoAes::DescifradoAes(std::string_view clave) : estado_(std::make_unique<Estado>()) {
    const auto* k = reinterpret_cast<const std::uint8_t*>(clave.data());
    switch (clave.size()) {
        case AES128_KEY_SIZE:
            aes128_set_decrypt_key(&estado_->contexto.a128, k);
            break;
        case AES192_KEY_SIZE:
            aes192_set_decrypt_key(&estado_->contexto.a192, k);
            break;
        case AES256_KEY_SIZE:
            aes256_set_decrypt_key(&estado_->contexto.a256, k);
            break;
        default:
            throw Error("el cifrado del libro usa una clave AES de " +
                        std::to_string(clave.size() * 8) + " bits, que no existe");
    }
    estado_->bits = clave.size() * 8;
}

DescifradoAes::~DescifradoAes() = default;

void DescifradoAes::Ecb(char* datos, std::size_t cantidad) const {
    auto* d = reinterpret_cast<std::uint8_t*>(datos);
    // A trailing partial block stays as it was: of 40 bytes, the first 32 are decrypted and 8 left
    // alone.
    estado_->Funcion()(&estado_->contexto, cantidad - cantidad % kBloqueAes, d, d);
}

void DescifradoAes::Cbc(std::string_view iv, char* datos, std::size_t cantidad) const {
    // A copy, because cbc_decrypt overwrites its vector with the last encrypted block. An `iv`
    // shorter than 16 bytes is completed with zeros; a longer one is cut.
    std::uint8_t vector[kBloqueAes] = {};
    for (std::size_t i = 0; i < kBloqueAes && i < iv.size(); ++i)
        vector[i] = static_cast<std::uint8_t>(iv[i]);
    auto* d = reinterpret_cast<std::uint8_t*>(datos);
    cbc_decrypt(&estado_->contexto, estado_->Funcion(), kBloqueAes, vector,
                cantidad - cantidad % kBloqueAes, d, d);
}

}  // namespace manifiesto::cifrado
