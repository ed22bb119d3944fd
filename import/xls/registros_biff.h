#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <stop_token>
#include <string_view>

#include "import/progreso_lectura.h"
#include "import/xls/flujo_bytes.h"

namespace manifiesto::xls {

class CifradoBiff;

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
    // `medidor` (optional) is told of the bytes read, on the thread that reads.
    RegistrosBiff(FlujoBytes& flujo, MedidorLectura* medidor);

    // From now on the bytes read are only counted, no longer told, and a read after `parar` is
    // asked for throws: the reader moved to a thread of its own.
    void Vigilar(std::stop_token parar) {
        medidor_ = nullptr;
        parar_ = std::move(parar);
    }
    // The bytes of the stream read so far.
    std::uint64_t Leidos() const { return leidos_; }

    // Reading goes on from that position of the stream.
    void Ir(std::uint64_t posicion);
    // From now on each record's data is decrypted with `cifrado` as it is read (the workbook
    // was saved with a password).
    void Descifrar(CifradoBiff* cifrado) { cifrado_ = cifrado; }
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
    std::stop_token parar_;
    std::uint64_t leidos_ = 0;
    std::unique_ptr<char[]> buffer_;
    std::uint64_t base_ = 0;  // the stream position of the buffer's first byte
    std::size_t pos_ = 0;
    std::size_t lleno_ = 0;
    CifradoBiff* cifrado_ = nullptr;
};

}  // namespace manifiesto::xls
