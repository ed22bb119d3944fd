/*
 * Adds texts to the table: Agregar checks the limits, picks or opens a block, writes the length
 * and the bytes there, and records a 32-bit position from which Texto reads them back. The checks
 * come before the first change, so a refused text leaves the table as it was.
 */
#include "import/tabla_textos.h"

#include <cstring>

namespace manifiesto {

namespace {

// Each text is stored after its length, seven bits a byte.
std::size_t LargoDelLargo(std::size_t largo) {
    // A length of 300 takes two bytes, 0xAC and 0x02, low bits first.
    std::size_t n = 1;
    while (largo >= 0x80) {
        largo >>= 7;
        ++n;
    }
    return n;
}

}  // namespace

bool TablaTextos::Agregar(std::string_view texto) {
    const std::size_t necesario = LargoDelLargo(texto.size()) + texto.size();
    if (cantidad_ >= limites_.textos || bytes_ + texto.size() > limites_.bytes)
        return false;
    if (bloques_.empty() || bloques_[abierto_].capacidad - bloques_[abierto_].usado < necesario) {
        // A text larger than a block gets one of its own; small ones start a new shared block.
        if (bloques_.size() >= kBloquesMaximos)
            return false;
        Bloque nuevo;
        nuevo.capacidad = necesario > kTamanoBloque ? necesario : kTamanoBloque;
        nuevo.datos = std::make_unique_for_overwrite<char[]>(nuevo.capacidad);
        bloques_.push_back(std::move(nuevo));
        // A text with a block of its own leaves the open one in place, so later small texts go on
        // filling it.
        if (necesario <= kTamanoBloque)
            abierto_ = bloques_.size() - 1;
    }
    const std::size_t numero = necesario > kTamanoBloque ? bloques_.size() - 1 : abierto_;
    Bloque& bloque = bloques_[numero];
    const std::size_t inicio = bloque.usado;
    char* p = bloque.datos.get() + inicio;
    std::size_t largo = texto.size();
    while (largo >= 0x80) {
        *p++ = static_cast<char>(0x80 | (largo & 0x7F));
        largo >>= 7;
    }
    *p++ = static_cast<char>(largo);
    if (!texto.empty())
        std::memcpy(p, texto.data(), texto.size());
    bloque.usado += necesario;

    if (cantidad_ % kPorTrozo == 0)
        posiciones_.push_back(std::make_unique_for_overwrite<std::uint32_t[]>(kPorTrozo));
    // Block 3 and offset 5 make 3145733. A block for one large text is written from offset 0, so
    // the offset fits in its 20 bits.
    posiciones_[cantidad_ >> kBitsTrozo][cantidad_ & (kPorTrozo - 1)] =
        static_cast<std::uint32_t>(numero << kBitsDesplazamiento | inicio);
    ++cantidad_;
    bytes_ += texto.size();
    return true;
}

}  // namespace manifiesto
