#include "export/salida_en_bloques.h"

#include <string_view>

namespace manifiesto {
namespace {

// Half a megabyte: the system's work per write (Linux's ext4 measured) falls by a fifth from
// 128 KiB to here and no further with larger blocks, and two such blocks still sit in a
// processor's second-level cache.
constexpr std::size_t kBloque = 1 << 19;

}  // namespace

SalidaEnBloques::SalidaEnBloques(GuardadoImportacion& guardado, std::size_t archivo)
    : guardado_(guardado),
      archivo_(archivo),
      bloque_(std::make_unique_for_overwrite<char[]>(kBloque)),
      capacidad_(kBloque) {}

void SalidaEnBloques::Vaciar() {
    guardado_.Agregar(archivo_, std::string_view(bloque_.get(), usado_));
    usado_ = 0;
}

// Room for a line too long for what is left of the block: the block goes first, and only a
// line longer than a whole block makes it larger.
void SalidaEnBloques::Hacer(std::size_t espacio) {
    Vaciar();
    if (espacio > capacidad_) {
        bloque_ = std::make_unique_for_overwrite<char[]>(espacio);
        capacidad_ = espacio;
    }
}

}  // namespace manifiesto
