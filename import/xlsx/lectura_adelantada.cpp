/*
 * Passes bytes from a source to its reader through a ring of four blocks, filled by one thread and
 * emptied by another. The thread fills a block outside the lock and publishes it by raising
 * llenos_; Leer copies from the oldest filled block and lowers the count once that block is used
 * up. Each side keeps its own ring index, so only the count, the end mark and the error need the
 * mutex.
 */
#include "import/xlsx/lectura_adelantada.h"

#include <algorithm>
#include <cstring>

namespace manifiesto::xlsx {

namespace {
constexpr std::size_t kTamanoBloque = std::size_t{1} << 18;
}  // namespace

LecturaAdelantada::LecturaAdelantada(std::unique_ptr<FuenteBytes> origen, MedidorLectura* medidor)
    : origen_(std::move(origen)), medidor_(medidor), nombre_(origen_->Nombre()) {
    for (Bloque& b : bloques_)
        b.datos = std::make_unique_for_overwrite<char[]>(kTamanoBloque);
    // Started only once every block has its memory, since the thread may write to the first one at
    // once.
    hilo_ = std::jthread([this](std::stop_token parar) { Producir(std::move(parar)); });
}

LecturaAdelantada::~LecturaAdelantada() {
    hilo_.request_stop();
    cambio_.notify_all();
}

void LecturaAdelantada::Producir(std::stop_token parar) {
    for (;;) {
        {
            std::unique_lock bloqueo(mutex_);
            if (!cambio_.wait(bloqueo, parar, [&] { return llenos_ < kBloques; }))
                return;
        }
        Bloque& bloque = bloques_[escritura_];
        std::size_t leidos = 0;
        std::exception_ptr error;
        try {
            leidos = origen_->Leer(bloque.datos.get(), kTamanoBloque);
        } catch (...) {
            error = std::current_exception();
        }
        {
            std::lock_guard bloqueo(mutex_);
            if (error) {
                // llenos_ stays as it is, so the blocks filled before the failure are still handed
                // out first.
                error_ = error;
                final_ = true;
            } else if (leidos == 0) {
                final_ = true;
            } else {
                bloque.largo = leidos;
                ++llenos_;
            }
        }
        cambio_.notify_all();
        if (error || leidos == 0)
            return;
        escritura_ = (escritura_ + 1) % kBloques;
    }
}

// Asked for 300000 bytes, a call takes 262144 from one full block and 37856 from the next, or
// returns with 262144 if that one is not filled yet.
std::size_t LecturaAdelantada::Leer(char* destino, std::size_t capacidad) {
    std::size_t dados = 0;
    while (dados < capacidad) {
        {
            std::unique_lock bloqueo(mutex_);
            if (dados > 0 && llenos_ == 0)
                break;  // what is there now, rather than waiting for more
            cambio_.wait(bloqueo, [&] { return llenos_ > 0 || final_; });
            if (llenos_ == 0) {
                // Neither final_ nor error_ is cleared, so later calls meet the same end: 0 again,
                // or the same error.
                if (error_ && dados == 0)
                    std::rethrow_exception(error_);
                break;
            }
        }
        // A filled block is the reader's until it gives it back.
        const Bloque& bloque = bloques_[lectura_];
        const std::size_t n = std::min(capacidad - dados, bloque.largo - consumido_);
        std::memcpy(destino + dados, bloque.datos.get() + consumido_, n);
        dados += n;
        consumido_ += n;
        if (consumido_ == bloque.largo) {
            consumido_ = 0;
            lectura_ = (lectura_ + 1) % kBloques;
            {
                std::lock_guard bloqueo(mutex_);
                --llenos_;
            }
            cambio_.notify_all();
        }
    }
    if (medidor_ != nullptr)
        medidor_->Sumar(dados);
    return dados;
}

}  // namespace manifiesto::xlsx
