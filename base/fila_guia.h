#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/vista_fila.h"

namespace manifiesto {

// One waybill row of the list: a caption (the waybill number), up to eight sub-item texts
// (0 Pais, 1 Ciudad, 2 Master, 3 Consignatario, 4 Bultos, 5 Kilos, 6 Descripcion,
// 7 Embarcador) and a tick. Texts are UTF-8, held exactly as written.
//
// A manifest has tens or hundreds of thousands of rows, so the nine texts share one buffer:
// a row costs one allocation and about a hundred bytes besides its text.
class FilaGuia {
  public:
    static constexpr int kSubItems = 8;

    FilaGuia() = default;
    // A new row as the reader adds it: the caption, no sub-items, no tick.
    explicit FilaGuia(std::string_view titulo) { PonerTitulo(titulo); }
    // The same, with room for `reserva` bytes of text in all: a reader that foresees the row's
    // size spares it the growing and the unused room that appending leaves.
    FilaGuia(std::string_view titulo, std::size_t reserva) {
        textos_.reserve(reserva);
        PonerTitulo(titulo);
    }

    // A copy of the row another store keeps.
    explicit FilaGuia(const VistaFila& fila)
        : textos_(fila.Textos()),
          fines_(fila.FinesTextos()),
          filaHoja_(fila.FilaHoja()),
          cantidad_(static_cast<std::uint8_t>(fila.CantidadSubItems())),
          marcada_(fila.Marcada()) {}

    // The row as every reader of rows takes it; valid until the row changes.
    VistaFila Vista() const {
        return VistaFila(textos_.data(), fines_, cantidad_, marcada_, filaHoja_);
    }
    operator VistaFila() const { return Vista(); }  // NOLINT: compared with rows of the list

    std::string_view Titulo() const { return std::string_view(textos_).substr(0, fines_[0]); }
    void PonerTitulo(std::string_view texto) { Reemplazar(0, texto); }

    // A row left short by an interrupted read has fewer than eight.
    int CantidadSubItems() const { return cantidad_; }
    // Both throw ErrorIndiceLista with the index asked for when the row lacks it.
    std::string_view SubItem(int indice) const {
        if (indice < 0 || indice >= cantidad_) [[unlikely]]
            FaltaSubItem(indice);
        return Texto(indice + 1);
    }
    void ReemplazarSubItem(int indice, std::string_view texto);
    // Appends at the next index; a row takes eight at most (Error past that).
    void AgregarSubItem(std::string_view texto);

    // Text number 0 is the caption, number i + 1 sub-item i; a sub-item the row lacks is empty.
    // Without a check: for readers of every text of many rows, which check the count once.
    std::string_view Texto(int numero) const {
        const std::size_t n = static_cast<std::size_t>(numero);
        const std::uint32_t inicio = n == 0 ? 0 : fines_[n - 1];
        return std::string_view(textos_.data() + inicio, fines_[n] - inicio);
    }

    // Every text one after the other, as the row keeps them.
    std::string_view Textos() const { return textos_; }

    // Gives back what appending left unused, when that is more than a little: a row whose long
    // text was followed by short ones would otherwise keep room for twice its text.
    void Compactar() {
        if (textos_.capacity() - textos_.size() > kHolgura)
            textos_.shrink_to_fit();
    }

    bool Marcada() const { return marcada_; }
    void Marcar(bool marcada) { marcada_ = marcada; }

    // The worksheet row the waybill was read from, counted from 1 as the spreadsheet shows it;
    // 0 for a row that was not read from a sheet. Messages name it: one waybill number can
    // appear on two rows.
    std::uint32_t FilaHoja() const { return filaHoja_; }
    void PonerFilaHoja(std::uint32_t fila) { filaHoja_ = fila; }

    // Where a row was read says nothing of what it holds: rows compare by their texts and tick.
    friend bool operator==(const FilaGuia& a, const FilaGuia& b) {
        return a.textos_ == b.textos_ && a.fines_ == b.fines_ && a.cantidad_ == b.cantidad_ &&
               a.marcada_ == b.marcada_;
    }

  private:
    static constexpr std::size_t kHolgura = 64;

    [[noreturn]] static void FaltaSubItem(int indice);
    void Reemplazar(int numero, std::string_view texto);

    std::string textos_;
    // Where each text ends in textos_; those of the sub-items the row lacks where the last ends.
    std::array<std::uint32_t, kSubItems + 1> fines_{};
    std::uint32_t filaHoja_ = 0;
    std::uint8_t cantidad_ = 0;
    bool marcada_ = false;
};

}  // namespace manifiesto
