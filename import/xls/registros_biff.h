#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "import/progreso_lectura.h"
#include "import/xls/flujo_bytes.h"

namespace manifiesto::xls {

struct Registro {
    std::uint16_t tipo = 0;
    std::string_view datos;
    std::uint64_t posicion = 0;  // of its header in the stream
};

// The records of a BIFF stream one after another, each checked to lie inside the stream and
// handed whole; the CONTINUE records that carry one on come at the reader's asking. The stream
// is read a large piece at a time and nothing is kept of what was passed.
class RegistrosBiff {
  public:
    // `medidor` (optional) counts the bytes read.
    RegistrosBiff(FlujoBytes& flujo, MedidorLectura* medidor);

    // Reading goes on from that position of the stream.
    void Ir(std::uint64_t posicion);
    // The next record; false at the end of the stream. Its data lasts until the next call.
    // Throws Error when a record passes the end of the stream.
    bool Leer(Registro& registro);
    // The data of the next record when it is a CONTINUE, which is then taken.
    bool Continuacion(std::string_view& datos);

  private:
    // Whether `n` bytes from pos_ are in the buffer, reading more when not.
    bool Asegurar(std::size_t n);

    FlujoBytes& flujo_;
    MedidorLectura* medidor_;
    std::unique_ptr<char[]> buffer_;
    std::uint64_t base_ = 0;  // the stream position of the buffer's first byte
    std::size_t pos_ = 0;
    std::size_t lleno_ = 0;
};

}  // namespace manifiesto::xls
