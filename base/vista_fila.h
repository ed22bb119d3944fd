#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace manifiesto {

// A waybill row as its readers see it, wherever its texts are kept: a caption, up to eight
// sub-items, a tick and the worksheet row it came from (see FilaGuia for their meaning). It
// points into the store that holds the row and is valid until that row is edited or the store
// is freed; copying it copies no text.
class VistaFila {
  public:
    static constexpr int kSubItems = 8;
    // Where each text ends, counted from the first; those of the sub-items the row lacks where
    // the last ends.
    using Fines = std::array<std::uint32_t, kSubItems + 1>;

    VistaFila() = default;
    VistaFila(const char* textos, const Fines& fines, int cantidadSubItems, bool marcada,
              std::uint32_t filaHoja)
        : textos_(textos),
          fines_(fines),
          filaHoja_(filaHoja),
          cantidad_(static_cast<std::uint8_t>(cantidadSubItems)),
          marcada_(marcada) {}

    std::string_view Titulo() const { return Texto(0); }
    int CantidadSubItems() const { return cantidad_; }
    // Throws ErrorIndiceLista with the index asked for when the row lacks it.
    std::string_view SubItem(int indice) const {
        if (indice < 0 || indice >= cantidad_) [[unlikely]]
            FaltaSubItem(indice);
        return Texto(indice + 1);
    }
    // Text number 0 is the caption, number i + 1 sub-item i; without a check.
    std::string_view Texto(int numero) const {
        const std::size_t n = static_cast<std::size_t>(numero);
        const std::uint32_t inicio = n == 0 ? 0 : fines_[n - 1];
        return std::string_view(textos_ + inicio, fines_[n] - inicio);
    }
    // Every text one after the other.
    std::string_view Textos() const { return std::string_view(textos_, fines_[kSubItems]); }
    const Fines& FinesTextos() const { return fines_; }

    bool Marcada() const { return marcada_; }
    std::uint32_t FilaHoja() const { return filaHoja_; }

    // As rows compare: by their texts and tick, not by where they were read.
    friend bool operator==(const VistaFila& a, const VistaFila& b) {
        return a.Textos() == b.Textos() && a.fines_ == b.fines_ && a.cantidad_ == b.cantidad_ &&
               a.marcada_ == b.marcada_;
    }

  private:
    [[noreturn]] static void FaltaSubItem(int indice);

    const char* textos_ = "";
    Fines fines_{};
    std::uint32_t filaHoja_ = 0;
    std::uint8_t cantidad_ = 0;
    bool marcada_ = false;
};

}  // namespace manifiesto
