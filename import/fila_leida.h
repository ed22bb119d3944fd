#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "base/error.h"

namespace manifiesto {

// One cell of a sheet row as a reader found it, before it becomes text.
struct CeldaLeida {
    enum class Tipo : std::uint8_t {
        Vacia,
        Texto,       // `texto`, cut at a first NUL
        Compartida,  // the shared string `indice`
        Numero,      // `numero`
        Fecha,       // `numero`, a serial of the 1900 date system
        Booleano,    // `numero`, 0 or 1
        Error,       // an error value (#N/A and the like)
        Invalida     // a cell the workbook holds wrongly; `texto` says why
    };
    Tipo tipo = Tipo::Vacia;
    double numero = 0;
    std::uint32_t indice = 0;
    std::string texto;
};

// The cells of one sheet row that the manifest walk can read: columns A, D, F, I, K, L, M, N and
// O. Readers fill it as they stream the sheet, a row at a time.
struct FilaLeida {
    static constexpr std::size_t kCeldas = 9;

    // Where a column (counted from 1) sits among the row's cells; -1 for a column the walk never
    // reads.
    static int Lugar(std::int64_t columna) {
        // Static: a table local to the call would be built on the stack at every call.
        static constexpr std::int8_t kLugares[16] = {-1, 0, -1, -1, 1, -1, 2, -1,
                                                     -1, 3, -1, 4,  5, 6,  7, 8};
        return (columna >= 1 && columna < 16) ? kLugares[columna] : -1;
    }

    // Empties the row for another, keeping the memory of its texts unless a text was large.
    void Vaciar(std::uint32_t nuevoNumero);
    // Empties one cell's text by the same rule: a text buffer larger than kCapacidadRetenida
    // is given back, so that a hostile row does not leave every cell holding the most a cell
    // may hold.
    static void VaciarTexto(std::string& texto) {
        if (texto.capacity() > kCapacidadRetenida)
            std::string().swap(texto);
        else
            texto.clear();
    }
    static constexpr std::size_t kCapacidadRetenida = std::size_t{64} << 10;
    // The bytes of text the row holds.
    std::size_t BytesDeTexto() const;

    std::uint32_t numero = 0;
    std::array<CeldaLeida, kCeldas> celdas;
};

// A cell of a row came after cells of a later row. The message is the one the user gets when
// the rows cannot be read again in order.
class FilasDesordenadas : public Error {
  public:
    FilasDesordenadas(std::uint32_t fila, std::uint32_t anterior);
};

// The rows a reader holds while it streams a sheet down for the walk: the last row known to be
// complete and the row being read below it. A row is complete once a cell of a later row comes,
// which holds as long as cells come in the order of their rows, as spreadsheet programs write
// them; a cell of an earlier row throws FilasDesordenadas, unless the reader is gathering the
// pieces of a sheet out of order (Desordenada), which are then rows as they come.
class VentanaFilas {
  public:
    // The row being read gets a cell of row `fila`. When `fila` is another row, that row is
    // complete and the cell starts a new one: true then. Throws FilasDesordenadas when `fila` is
    // above it, unless Desordenada was called.
    bool Entrar(std::uint32_t fila) { return fila != filas_[curso_].numero && Cambiar(fila); }
    CeldaLeida& Celda(std::size_t lugar) { return filas_[curso_].celdas[lugar]; }
    const FilaLeida& Curso() const { return filas_[curso_]; }
    // The row completed when Entrar last returned true.
    const FilaLeida& Completa() const { return filas_[curso_ ^ 1]; }
    // Rows going back up no longer throw.
    void Desordenada() { desordenada_ = true; }

  private:
    bool Cambiar(std::uint32_t fila);

    FilaLeida filas_[2];
    std::size_t curso_ = 1;  // the other one is the last complete row
    bool desordenada_ = false;
};

}  // namespace manifiesto
