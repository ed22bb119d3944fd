#include "import/filas_adelantadas.h"

#include <bit>
#include <utility>

namespace manifiesto {

namespace {
// Rows are handed over a batch at a time, so that the two threads meet rarely; batches stay
// small in text, so that rows of hostile sizes are not piled up.
constexpr std::size_t kFilasPorLote = 1024;
constexpr std::size_t kBytesPorLote = std::size_t{1} << 20;
constexpr std::size_t kLotesEnCola = 4;
constexpr std::size_t kBytesEnCola = std::size_t{4} << 20;
}  // namespace

FilasAdelantadas::FilasAdelantadas(Fabrica fabrica, MedidorLectura* medidor)
    : fabrica_(std::move(fabrica)), medidor_(medidor) {
    hilo_ = std::jthread([this](std::stop_token parar) { Producir(parar); });
}

FilasAdelantadas::~FilasAdelantadas() {
    Parar();
}

void FilasAdelantadas::Parar() {
    if (!hilo_.joinable())
        return;
    hilo_.request_stop();
    cambio_.notify_all();
    hilo_.join();
    std::lock_guard bloqueo(mutex_);
    cola_.clear();
    bytesEnCola_ = 0;
}

void FilasAdelantadas::Producir(const std::stop_token& parar) {
    const auto nuevo = [&] {
        Lote lote;
        {
            std::lock_guard bloqueo(mutex_);
            if (!libres_.empty()) {
                lote = std::move(libres_.back());
                libres_.pop_back();
            }
        }
        lote.cantidad = 0;
        lote.bytes = 0;
        // A batch that held a hostile row's text gives its memory back.
        if (lote.textos.capacity() > 2 * kBytesPorLote)
            std::string().swap(lote.textos);
        lote.textos.clear();
        lote.filas.resize(kFilasPorLote);
        return lote;
    };
    // At most twice: in the workbook's order, then, when its cells are out of order, from a
    // table in order. Rows of the first pass the walk took already are then given up: the second
    // pass's batches are marked as another pass, which the walk starts again with.
    std::uint32_t pasada = 0;
    for (bool ordenar = false;; ordenar = true) {
        Lote lote = nuevo();
        lote.pasada = pasada;
        std::unique_ptr<LectorDeFilas> lector;
        try {
            lector = fabrica_(parar, ordenar);
            for (;;) {
                const FilaLeida* fila = lector->Siguiente();
                if (parar.stop_requested())
                    return;
                if (fila == nullptr)
                    break;
                Guardar(*fila, lote);
                if (lote.cantidad == kFilasPorLote || lote.bytes >= kBytesPorLote) {
                    lote.leidos = lector->Leidos();
                    if (!Entregar(lote, parar))
                        return;
                    lote = nuevo();
                    lote.pasada = pasada;
                }
            }
        } catch (const FilasDesordenadas&) {
            if (parar.stop_requested())
                return;
            if (!ordenar) {
                if (Retirar())
                    pasada_.store(++pasada, std::memory_order_release);
                continue;
            }
            lote.error = std::current_exception();
        } catch (...) {
            if (parar.stop_requested())
                return;
            lote.error = std::current_exception();
        }
        lote.leidos = lector ? lector->Leidos() : 0;
        lote.final = true;
        Entregar(lote, parar);
        return;
    }
}

// Takes the queued batches back, before the sheet is read again in order: whether the walk had
// taken any.
bool FilasAdelantadas::Retirar() {
    std::lock_guard bloqueo(mutex_);
    for (Lote& lote : cola_) {
        if (libres_.size() < kLotesEnCola)
            libres_.push_back(std::move(lote));
    }
    cola_.clear();
    bytesEnCola_ = 0;
    suelto_ = false;
    return tomado_;
}

// Rows and their cells hold at most some tens of MiB of text, and a batch is handed over once it
// holds a MiB: where a text starts in the batch fits in 32 bits.
void FilasAdelantadas::Guardar(const FilaLeida& fila, Lote& lote) {
    FilaEnLote& guardada = lote.filas[lote.cantidad++];
    guardada.numero = fila.numero;
    for (std::size_t i = 0; i < FilaLeida::kCeldas; ++i) {
        const CeldaLeida& celda = fila.celdas[i];
        guardada.tipos[i] = celda.tipo;
        switch (celda.tipo) {
            case CeldaLeida::Tipo::Texto:
            case CeldaLeida::Tipo::Invalida:
                guardada.valores[i] = static_cast<std::uint64_t>(lote.textos.size()) << 32 |
                                      static_cast<std::uint64_t>(celda.texto.size());
                lote.textos.append(celda.texto);
                break;
            case CeldaLeida::Tipo::Compartida:
                guardada.valores[i] = celda.indice;
                break;
            default:
                guardada.valores[i] = std::bit_cast<std::uint64_t>(celda.numero);
                break;
        }
    }
    lote.bytes = lote.textos.size();
}

// The batch's row as the walk reads it: each cell emptied and filled in one step.
const FilaLeida& FilasAdelantadas::Desplegar(const FilaEnLote& guardada) {
    desplegada_.numero = guardada.numero;
    for (std::size_t i = 0; i < FilaLeida::kCeldas; ++i) {
        CeldaLeida& celda = desplegada_.celdas[i];
        const std::uint64_t valor = guardada.valores[i];
        celda.tipo = guardada.tipos[i];
        celda.indice = 0;
        celda.numero = 0;
        FilaLeida::VaciarTexto(celda.texto);
        switch (celda.tipo) {
            case CeldaLeida::Tipo::Texto:
            case CeldaLeida::Tipo::Invalida:
                celda.texto.assign(actual_.textos, static_cast<std::size_t>(valor >> 32),
                                   static_cast<std::size_t>(valor & 0xFFFFFFFFu));
                break;
            case CeldaLeida::Tipo::Compartida:
                celda.indice = static_cast<std::uint32_t>(valor);
                break;
            default:
                celda.numero = std::bit_cast<double>(valor);
                break;
        }
    }
    return desplegada_;
}

// Puts the batch in the queue, waiting while the queue is full; false when asked to stop. The
// walk may take batches once the queue is full or the last batch is in.
bool FilasAdelantadas::Entregar(Lote& lote, const std::stop_token& parar) {
    std::unique_lock bloqueo(mutex_);
    const auto cabe = [&] {
        return cola_.empty() ||
               (cola_.size() < kLotesEnCola && bytesEnCola_ + lote.bytes <= kBytesEnCola);
    };
    if (!suelto_ && (lote.final || !cabe())) {
        suelto_ = true;
        cambio_.notify_all();
    }
    if (!cambio_.wait(bloqueo, parar, cabe))
        return false;
    bytesEnCola_ += lote.bytes;
    cola_.push_back(std::move(lote));
    bloqueo.unlock();
    cambio_.notify_all();
    return true;
}

// Takes the next batch as the current one, giving the last back for reuse; tells the observer
// of the bytes read meanwhile.
void FilasAdelantadas::Tomar() {
    Lote siguiente;
    {
        std::unique_lock bloqueo(mutex_);
        cambio_.wait(bloqueo, [&] { return suelto_ && !cola_.empty(); });
        tomado_ = true;
        siguiente = std::move(cola_.front());
        cola_.pop_front();
        bytesEnCola_ -= siguiente.bytes;
        if (!actual_.filas.empty() && libres_.size() < kLotesEnCola)
            libres_.push_back(std::move(actual_));
    }
    cambio_.notify_all();
    actual_ = std::move(siguiente);
    indice_ = 0;
    if (medidor_ != nullptr && actual_.leidos > contados_) {
        medidor_->Sumar(actual_.leidos - contados_);
        contados_ = actual_.leidos;
    }
}

void FilasAdelantadas::Terminar() {
    while (!actual_.final) {
        const std::uint32_t pasada = actual_.pasada;
        Tomar();
        if (actual_.pasada != pasada)
            throw FilasDeNuevo();
    }
}

const FilaLeida* FilasAdelantadas::Siguiente() {
    // Once the rows are being read again, what is left of a batch of the pass given up goes
    // unread.
    if (pasada_.load(std::memory_order_acquire) != actual_.pasada) [[unlikely]] {
        indice_ = actual_.cantidad;
        actual_.final = false;
        actual_.error = nullptr;
    }
    while (indice_ == actual_.cantidad) {
        if (actual_.error)
            std::rethrow_exception(actual_.error);
        if (actual_.final)
            return nullptr;
        const std::uint32_t pasada = actual_.pasada;
        Tomar();
        if (actual_.pasada != pasada)
            throw FilasDeNuevo();
    }
    return &Desplegar(actual_.filas[indice_++]);
}

}  // namespace manifiesto
