#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace manifiesto {

// Where a compound file's bytes come from: read a piece at a time, so a workbook on disk is never
// held whole in memory.
class OrigenBytes {
  public:
    virtual ~OrigenBytes() = default;
    virtual std::uint64_t Tamano() const = 0;
    // Up to `cantidad` bytes from `posicion` (fewer at the end). The view lasts until the next
    // call.
    virtual std::string_view Leer(std::uint64_t posicion, std::size_t cantidad) = 0;
    // Up to `cantidad` bytes from `posicion` into `destino`; fewer only at the end. Throws Error.
    virtual std::size_t LeerEn(std::uint64_t posicion, char* destino, std::size_t cantidad) = 0;
};

std::unique_ptr<OrigenBytes> OrigenEnMemoria(std::string bytes);
// A file by its UTF-8 path. Throws Error when it cannot be opened or is too large for a workbook.
std::unique_ptr<OrigenBytes> OrigenArchivo(const std::string& ruta);

}  // namespace manifiesto
