#pragma once

#include <array>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <memory>
#include <mutex>
#include <stop_token>
#include <string>
#include <thread>

#include "import/progreso_lectura.h"
#include "import/xlsx/fuente_bytes.h"

namespace manifiesto::xlsx {

// Reads a source ahead on a thread of its own, a few blocks in front of the reader: a part is
// inflated on one core while the scanner works on the other. What the source throws comes out
// of Leer where it happened in the stream, after the bytes before it. The thread is stopped and
// joined when the object goes; the source must not be used by anyone else meanwhile.
class LecturaAdelantada : public FuenteBytes {
  public:
    // `medidor` (optional) counts the bytes as the reader takes them, on the reader's thread.
    LecturaAdelantada(std::unique_ptr<FuenteBytes> origen, MedidorLectura* medidor);
    ~LecturaAdelantada() override;
    LecturaAdelantada(const LecturaAdelantada&) = delete;
    LecturaAdelantada& operator=(const LecturaAdelantada&) = delete;

    std::size_t Leer(char* destino, std::size_t capacidad) override;
    const std::string& Nombre() const override { return nombre_; }

  private:
    static constexpr std::size_t kBloques = 4;

    struct Bloque {
        std::unique_ptr<char[]> datos;
        std::size_t largo = 0;
    };

    void Producir(std::stop_token parar);

    std::unique_ptr<FuenteBytes> origen_;
    MedidorLectura* medidor_;
    std::string nombre_;
    std::array<Bloque, kBloques> bloques_;
    std::size_t lectura_ = 0;    // the block the reader takes from (reader's own)
    std::size_t consumido_ = 0;  // how much of it is taken (reader's own)
    std::size_t escritura_ = 0;  // the block the thread fills (thread's own)
    std::mutex mutex_;
    std::condition_variable_any cambio_;
    std::size_t llenos_ = 0;  // under mutex_, as the two below
    bool final_ = false;
    std::exception_ptr error_;
    std::jthread hilo_;  // last: joined before anything it uses goes
};

}  // namespace manifiesto::xlsx
