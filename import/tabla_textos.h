#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace manifiesto {

// What one table may hold: far above any manifest (a million rows give about a million strings
// and some tens of megabytes), far below what would exhaust the machine.
struct LimitesTablaTextos {
    std::size_t textos = std::size_t{1} << 23;
    std::uint64_t bytes = std::uint64_t{128} << 20;
};

// A workbook's shared strings, held compactly: the texts one after another in blocks of a
// megabyte and four bytes of position per text, so a table of a million strings costs little
// more than its text. Blocks are never moved or copied once filled, so the table never holds
// twice its size while it grows.
class TablaTextos {
  public:
    using Limites = LimitesTablaTextos;

    explicit TablaTextos(Limites limites = {}) : limites_(limites) {}

    // False, with nothing added, when the text would take the table past its limits.
    bool Agregar(std::string_view texto);
    std::size_t Cantidad() const { return cantidad_; }
    // The i-th text (i < Cantidad()); the view lasts as long as the table.
    std::string_view Texto(std::size_t i) const {
        const std::uint32_t posicion = posiciones_[i >> kBitsTrozo][i & (kPorTrozo - 1)];
        const char* p = bloques_[posicion >> kBitsDesplazamiento].datos.get() +
                        (posicion & (kTamanoBloque - 1));
        std::size_t largo = 0;
        for (int desplazamiento = 0;; desplazamiento += 7) {
            const auto b = static_cast<unsigned char>(*p++);
            largo |= static_cast<std::size_t>(b & 0x7F) << desplazamiento;
            if (b < 0x80)
                break;
        }
        return {p, largo};
    }
    const Limites& Tope() const { return limites_; }

  private:
    // A position is the block's number in the top 12 bits and the offset in it in the low 20;
    // positions are kept in chunks of kPorTrozo.
    static constexpr std::size_t kBitsDesplazamiento = 20;
    static constexpr std::size_t kTamanoBloque = std::size_t{1} << kBitsDesplazamiento;
    static constexpr std::size_t kBloquesMaximos = std::size_t{1} << (32 - kBitsDesplazamiento);
    static constexpr std::size_t kBitsTrozo = 16;
    static constexpr std::size_t kPorTrozo = std::size_t{1} << kBitsTrozo;

    struct Bloque {
        std::unique_ptr<char[]> datos;
        std::size_t capacidad = 0;
        std::size_t usado = 0;
    };

    Limites limites_;
    std::vector<Bloque> bloques_;
    std::vector<std::unique_ptr<std::uint32_t[]>> posiciones_;  // chunks of kPorTrozo
    std::size_t cantidad_ = 0;
    std::uint64_t bytes_ = 0;
    std::size_t abierto_ = 0;  // the block small texts go into
};

}  // namespace manifiesto
