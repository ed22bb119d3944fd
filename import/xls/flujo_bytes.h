#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace manifiesto {

// A stream of bytes that can be read from any position: a compound file's stream, read in place.
class FlujoBytes {
  public:
    virtual ~FlujoBytes() = default;
    virtual std::uint64_t Tamano() const = 0;
    // Up to `cantidad` bytes from `posicion` into `destino`; fewer only at the end. Throws Error.
    virtual std::size_t Leer(std::uint64_t posicion, char* destino, std::size_t cantidad) = 0;
};

std::unique_ptr<FlujoBytes> FlujoEnMemoria(std::string bytes);

}  // namespace manifiesto
