#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

namespace manifiesto::fuzz {

// The input as a file for readers that take a path: one file per process, rewritten on every
// run and removed when the process ends normally.
class ArchivoEntrada {
  public:
    explicit ArchivoEntrada(const std::string& extension)
        : ruta_("/tmp/manifiesto-fuzz-" + std::to_string(getpid()) + extension) {}
    ~ArchivoEntrada() { std::remove(ruta_.c_str()); }
    ArchivoEntrada(const ArchivoEntrada&) = delete;
    ArchivoEntrada& operator=(const ArchivoEntrada&) = delete;

    const std::string& Escribir(const std::uint8_t* datos, std::size_t tamano) {
        std::FILE* archivo = std::fopen(ruta_.c_str(), "wb");
        if (archivo == nullptr)
            __builtin_trap();
        if (tamano > 0 && std::fwrite(datos, 1, tamano, archivo) != tamano)
            __builtin_trap();
        std::fclose(archivo);
        return ruta_;
    }

  private:
    std::string ruta_;
};

}  // namespace manifiesto::fuzz
