#pragma once

#include <cstddef>
#include <string>

namespace manifiesto::xlsx {

// Where the XML readers take their bytes from: a part of the archive, or a string in the tests.
class FuenteBytes {
  public:
    virtual ~FuenteBytes() = default;
    // Fills up to `capacidad` bytes; 0 at the end.
    virtual std::size_t Leer(char* destino, std::size_t capacidad) = 0;
    // The name the error messages give.
    virtual const std::string& Nombre() const = 0;
};

}  // namespace manifiesto::xlsx
