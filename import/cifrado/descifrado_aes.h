#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace manifiesto::cifrado {

inline constexpr std::size_t kBloqueAes = 16;

// AES decryption (Nettle's) under one key of 16, 24 or 32 bytes, for data in whole blocks. The
// expanded key is wiped when it goes.
class DescifradoAes {
  public:
    // Throws Error when the key's length is none of AES's.
    explicit DescifradoAes(std::string_view clave);
    ~DescifradoAes();
    DescifradoAes(const DescifradoAes&) = delete;
    DescifradoAes& operator=(const DescifradoAes&) = delete;

    // Each block on its own (ECB), in place; `cantidad` a multiple of the block.
    void Ecb(char* datos, std::size_t cantidad) const;
    // Blocks chained from `iv` (CBC), in place; `cantidad` a multiple of the block.
    void Cbc(std::string_view iv, char* datos, std::size_t cantidad) const;

    std::string Ecb(std::string datos) const {
        Ecb(datos.data(), datos.size());
        return datos;
    }
    std::string Cbc(std::string_view iv, std::string datos) const {
        Cbc(iv, datos.data(), datos.size());
        return datos;
    }

  private:
    struct Estado;
    std::unique_ptr<Estado> estado_;
};

}  // namespace manifiesto::cifrado
