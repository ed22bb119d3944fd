#pragma once

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "base/error.h"
#include "base/fila_guia.h"

namespace manifiesto {

// Where the walk puts the waybill rows it builds, in the order the list shows them: a row is
// added with its caption, gets its eight sub-items one by one, and is ticked once all eight are
// in. A read that fails half-way through a row leaves that row short and unticked.
class SumideroGuias {
  public:
    virtual ~SumideroGuias() = default;
    // A new last row: this caption, no sub-items, no tick. `filaHoja` is the worksheet row it
    // comes from, counted from 1.
    virtual void NuevaFila(std::string_view titulo, std::uint32_t filaHoja) = 0;
    // Appends the next sub-item to the last row.
    virtual void AgregarSubItem(std::string_view texto) = 0;
    // Ticks the last row.
    virtual void MarcarUltima() = 0;
    // The rows given so far do not count: the walk starts again from the sheet's first row
    // (its cells turned out to be stored out of order).
    virtual void Reiniciar() = 0;
};

// What the rows of one read may hold in text, all of them together. A manifest of a million
// rows holds some 100 MiB; past this the workbook is not a manifest but a few long texts
// repeated row after row (a shared string costs the workbook its bytes once, the list once per
// row), which would otherwise take all the machine's memory before the read ends.
inline constexpr std::uint64_t kTextoMaximoFilas = std::uint64_t{256} << 20;

// The reason a read stopped at the limit below: the limit and the row, to follow "No se pudo leer
// el libro ...: ".
class ErrorTextoFilas : public Error {
  public:
    using Error::Error;
};

// The plainest sink: the rows in a vector, for the window's read, the command line and tests.
// Past `textoMaximo` bytes of text (captions and sub-items) it throws ErrorTextoFilas, with the
// rows before kept.
class FilasEnMemoria : public SumideroGuias {
  public:
    explicit FilasEnMemoria(std::uint64_t textoMaximo = kTextoMaximoFilas)
        : textoMaximo_(textoMaximo) {}

    void NuevaFila(std::string_view titulo, std::uint32_t filaHoja) override {
        Contar(titulo, entregadas_ + filas.size() + 1);
        filas.emplace_back(titulo, std::max(previsto_, titulo.size())).PonerFilaHoja(filaHoja);
    }
    void AgregarSubItem(std::string_view texto) override {
        Contar(texto, entregadas_ + filas.size());
        filas.back().AgregarSubItem(texto);
    }
    void MarcarUltima() override {
        // The rows of a manifest are alike: the next is taken to be about the size of this one.
        previsto_ = filas.back().Textos().size() + kMargen;
        filas.back().Compactar();
        filas.back().Marcar(true);
    }

    void Reiniciar() override {
        filas.clear();
        texto_ = 0;
        entregadas_ = 0;
        previsto_ = 0;
    }

    // The bytes of text the rows hold.
    std::uint64_t Texto() const { return texto_; }

    // Hands the rows so far over to whoever shows them while the read goes on. The limit and
    // the numbering of its message still count them.
    std::vector<FilaGuia> Entregar() {
        entregadas_ += filas.size();
        return std::exchange(filas, {});
    }

    std::vector<FilaGuia> filas;

  private:
    // `guia` is the row the text belongs to, numbered from 1 as the list shows it.
    void Contar(std::string_view texto, std::size_t guia) {
        if (texto.size() > textoMaximo_ - texto_) [[unlikely]]
            Excedido(guia);
        texto_ += texto.size();
    }
    [[noreturn]] void Excedido(std::size_t guia) const;

    std::uint64_t textoMaximo_;
    std::uint64_t texto_ = 0;
    std::size_t entregadas_ = 0;
    static constexpr std::size_t kMargen = 24;
    std::size_t previsto_ = 0;
};

}  // namespace manifiesto
