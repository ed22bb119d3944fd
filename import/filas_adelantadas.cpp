#include "import/filas_adelantadas.h"

#include <utility>

namespace manifiesto {

namespace {
// Rows are handed over a batch at a time, so that the two threads meet rarely; batches stay
// small in text, so that rows of hostile sizes are not piled up.
constexpr std::size_t kFilasPorLote = 256;
constexpr std::size_t kBytesPorLote = std::size_t{1} << 20;
constexpr std::size_t kLotesEnCola = 4;
constexpr std::size_t kBytesEnCola = std::size_t{4} << 20;
}  // namespace

FilasAdelantadas::FilasAdelantadas(Fabrica fabrica, MedidorLectura* medidor)
    : fabrica_(std::move(fabrica)), medidor_(medidor) {
    Empezar();
}

FilasAdelantadas::~FilasAdelantadas() {
    Parar();
}

void FilasAdelantadas::Empezar() {
    actual_ = Lote();
    indice_ = 0;
    ultimaPedida_ = 0;
    hilo_ = std::jthread([this](std::stop_token parar) { Producir(parar); });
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
        lote.filas.resize(kFilasPorLote);
        return lote;
    };
    Lote lote = nuevo();
    std::unique_ptr<LectorDeFilas> lector;
    try {
        lector = fabrica_(parar);
        for (;;) {
            const FilaLeida* fila = lector->Siguiente();
            if (parar.stop_requested())
                return;
            if (fila == nullptr)
                break;
            lote.filas[lote.cantidad++] = *fila;
            lote.bytes += fila->BytesDeTexto();
            if (lote.cantidad == kFilasPorLote || lote.bytes >= kBytesPorLote) {
                lote.leidos = lector->Leidos();
                if (!Entregar(lote, parar))
                    return;
                lote = nuevo();
            }
        }
    } catch (...) {
        if (parar.stop_requested())
            return;
        lote.error = std::current_exception();
    }
    lote.leidos = lector ? lector->Leidos() : 0;
    lote.final = true;
    Entregar(lote, parar);
}

// Puts the batch in the queue, waiting while the queue is full; false when asked to stop.
bool FilasAdelantadas::Entregar(Lote& lote, const std::stop_token& parar) {
    std::unique_lock bloqueo(mutex_);
    if (!cambio_.wait(bloqueo, parar, [&] {
            return cola_.empty() ||
                   (cola_.size() < kLotesEnCola && bytesEnCola_ + lote.bytes <= kBytesEnCola);
        })) {
        return false;
    }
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
        cambio_.wait(bloqueo, [&] { return !cola_.empty(); });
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

const FilaLeida& FilasAdelantadas::Fila(std::uint32_t fila) {
    if (fila < ultimaPedida_) {
        // Above the rows passed: the sheet is read again from its start.
        Parar();
        Empezar();
    }
    ultimaPedida_ = fila;
    for (;;) {
        while (indice_ < actual_.cantidad) {
            const FilaLeida& leida = actual_.filas[indice_];
            if (leida.numero == fila)
                return leida;
            if (leida.numero > fila) {
                vacia_.numero = fila;
                return vacia_;
            }
            ++indice_;
        }
        if (actual_.error)
            std::rethrow_exception(actual_.error);
        if (actual_.final) {
            vacia_.numero = fila;
            return vacia_;
        }
        Tomar();
    }
}

}  // namespace manifiesto
