#pragma once

#include <cstddef>
#include <memory>

#include "export/guardar_archivos.h"

namespace manifiesto {

// The bytes of one file of a save, gathered in a block that goes to the save each time it
// fills: large enough for few writes, small enough to stay in the cache whatever the length of
// the list. Lines are written straight into the block.
class SalidaEnBloques {
  public:
    SalidaEnBloques(GuardadoImportacion& guardado, std::size_t archivo);

    // Where the next bytes go, with room for `espacio` of them.
    char* Reservar(std::size_t espacio) {
        if (espacio > capacidad_ - usado_) [[unlikely]]
            Hacer(espacio);
        return bloque_.get() + usado_;
    }
    // The bytes up to `fin` are written.
    void Avanzar(const char* fin) { usado_ = static_cast<std::size_t>(fin - bloque_.get()); }
    // Hands what has gathered to the save.
    void Vaciar();

  private:
    void Hacer(std::size_t espacio);

    GuardadoImportacion& guardado_;
    std::size_t archivo_;
    std::unique_ptr<char[]> bloque_;
    std::size_t capacidad_;
    std::size_t usado_ = 0;
};

}  // namespace manifiesto
