#pragma once

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include "import/fila_leida.h"
#include "import/fuente_filas.h"
#include "import/progreso_lectura.h"

namespace manifiesto {

// A reader that gives a sheet's rows in order, as FilasAdelantadas takes them on its thread.
class LectorDeFilas {
  public:
    virtual ~LectorDeFilas() = default;
    // The next row with cells the walk reads; null at the end of the sheet. It lasts until the
    // next call. Throws Error with the reason for what cannot be read.
    virtual const FilaLeida* Siguiente() = 0;
    // The bytes of the workbook read so far, for the progress.
    virtual std::uint64_t Leidos() const = 0;
};

// A sheet read ahead on a thread of its own: there the part is inflated and scanned and its rows
// put in batches, while the walk, on the thread that asks, converts and stores what it reads.
// What the reader throws comes out of Siguiente where it happened, after the rows before it; the
// progress observer is told, and asked whether to go on, on the asking thread as the batches are
// taken. The thread is stopped and joined when the object goes.
//
// Rows out of order. A reader finds out that a cell belongs to a row it passed already only when
// that cell comes, and a row handed over before then would lack it: the walk would read a wrong
// row, with nothing to tell. So the walk gets no row until the queue is full (some thousands of
// rows) or the sheet has been read: a reader that meets a cell out of order before then throws
// FilasDesordenadas, the batches are taken back untouched, and a reader made with `ordenar` reads
// the sheet again whole into a table in order (FilasOrdenadas) and gives the rows from it. The
// queue is what the reader may hold ahead anyway, so a sheet in order costs neither time nor
// memory. A reader that can tell beforehand whether its sheet is in order (BIFF, whose records
// are read in place) does so and reads into the table at once. For an .xlsx, whose sheet would
// have to be inflated twice to know, a cell out of order further down than the queue reaches
// comes after the walk has taken rows: the sheet is read again in order all the same, and
// Siguiente throws FilasDeNuevo once before it gives the rows again from the first, so that the
// walk starts over and whoever keeps its rows forgets those it had.
class FilasAdelantadas {
  public:
    // Makes the reader on the thread; a reader whose source reads check `parar` stops soon when
    // asked to. With `ordenar`, the reader gives the rows in order whatever the order of their
    // cells in the workbook.
    using Fabrica =
        std::function<std::unique_ptr<LectorDeFilas>(std::stop_token parar, bool ordenar)>;

    FilasAdelantadas(Fabrica fabrica, MedidorLectura* medidor);
    ~FilasAdelantadas();
    FilasAdelantadas(const FilasAdelantadas&) = delete;
    FilasAdelantadas& operator=(const FilasAdelantadas&) = delete;

    // The next row with cells the walk reads; null at the end of the sheet. It lasts until the
    // next call. Throws what the reader threw, or LecturaCancelada.
    const FilaLeida* Siguiente();
    // The walk needs no more rows: the rest of the sheet is read through, rows unlooked at, to
    // know whether a row handed over lacked a later cell (FilasDeNuevo then, as Siguiente). A
    // failure of the reader in the rest ends it quietly. Throws LecturaCancelada.
    void Terminar();

  private:
    // A row as it crosses from one thread to the other: the batches are all the two threads
    // share, so a row takes a cache line and a half rather than the seven of a FilaLeida.
    // `valores` holds, per cell, the number's bits, the shared string's index, or where the text
    // starts in the batch's `textos` (high half) and its bytes (low half).
    struct FilaEnLote {
        std::uint32_t numero = 0;
        std::array<CeldaLeida::Tipo, FilaLeida::kCeldas> tipos{};
        std::array<std::uint64_t, FilaLeida::kCeldas> valores{};
    };
    struct Lote {
        std::vector<FilaEnLote> filas;
        std::string textos;
        std::size_t cantidad = 0;
        std::size_t bytes = 0;     // of text in its rows
        std::uint64_t leidos = 0;  // bytes of the workbook read once it was full
        bool final = false;
        std::uint32_t pasada = 0;  // which reading of the sheet its rows come from
        std::exception_ptr error;
    };

    void Parar();
    void Producir(const std::stop_token& parar);
    bool Entregar(Lote& lote, const std::stop_token& parar);
    bool Retirar();
    void Tomar();
    static void Guardar(const FilaLeida& fila, Lote& lote);
    const FilaLeida& Desplegar(const FilaEnLote& fila);

    Fabrica fabrica_;
    MedidorLectura* medidor_;
    Lote actual_;  // the asking thread's own, as the three below
    std::size_t indice_ = 0;
    std::uint64_t contados_ = 0;
    FilaLeida desplegada_;  // the row given last, out of its batch
    std::mutex mutex_;
    std::condition_variable_any cambio_;
    std::deque<Lote> cola_;  // under mutex_, as the two below
    std::size_t bytesEnCola_ = 0;
    std::vector<Lote> libres_;
    // The reading of the sheet under way, once the walk has taken rows of an earlier one.
    std::atomic<std::uint32_t> pasada_ = 0;
    bool suelto_ = false;  // whether the walk may take batches yet
    bool tomado_ = false;  // whether it has taken one
    std::jthread hilo_;    // last: joined before anything it uses goes
};

}  // namespace manifiesto
