/*
 * Cuts a BIFF stream into records through one sliding buffer. Leer and Continuacion both go
 * through Asegurar, which moves the unread bytes to the front and refills behind them, so a view
 * handed out earlier may then show other bytes. base_ + pos_ names the same stream position before
 * and after such a move.
 */
#include "import/xls/registros_biff.h"

#include <algorithm>
#include <cstring>

#include "base/error.h"
#include "import/xls/bytes_le.h"
#include "import/xls/cifrado_biff.h"

namespace manifiesto::xls {

namespace {
// Well above the largest record (4 bytes of header and 65,535 of data) and large enough that a
// workbook is read in few pieces.
constexpr std::size_t kTamanoBuffer = std::size_t{1} << 18;
constexpr std::uint16_t kContinue = 0x003C;

[[noreturn]] void Sobrepasa() {
    throw Error("un registro sobrepasa el final del libro");
}
}  // namespace

RegistrosBiff::RegistrosBiff(FlujoBytes& flujo, MedidorLectura* medidor)
    : flujo_(flujo),
      medidor_(medidor),
      buffer_(std::make_unique_for_overwrite<char[]>(kTamanoBuffer)) {}

void RegistrosBiff::Ir(std::uint64_t posicion) {
    // Decrypted records are decrypted in the buffer: going back to them reads them afresh.
    const std::uint64_t desde = cifrado_ != nullptr ? base_ + pos_ : base_;
    // With base_ at 1,000, 500 bytes held and no decryption, 1,000 to 1,500 is reached by moving
    // pos_ alone. For other positions the buffer is dropped and the next Asegurar reads from
    // there.
    if (posicion >= desde && posicion <= base_ + lleno_) {
        pos_ = static_cast<std::size_t>(posicion - base_);
        return;
    }
    base_ = posicion;
    pos_ = 0;
    lleno_ = 0;
}

bool RegistrosBiff::Asegurar(std::size_t n) {
    if (lleno_ - pos_ >= n)
        return true;
    std::memmove(buffer_.get(), buffer_.get() + pos_, lleno_ - pos_);
    base_ += pos_;
    lleno_ -= pos_;
    pos_ = 0;
    // Callers ask for at most 65,539 bytes, less than the buffer holds, so there is room to read
    // into on each turn and 0 can be taken as the end of the stream.
    while (lleno_ < n) {
        if (parar_.stop_requested())
            throw LecturaCancelada();  // only the reading thread sees it, and goes
        const std::size_t leidos =
            flujo_.Leer(base_ + lleno_, buffer_.get() + lleno_, kTamanoBuffer - lleno_);
        if (leidos == 0)
            return false;
        lleno_ += leidos;
        leidos_ += leidos;
        if (medidor_ != nullptr)
            medidor_->Sumar(leidos);
    }
    return true;
}

bool RegistrosBiff::Leer(Registro& registro) {
    if (!Asegurar(4)) {
        // Nothing left over is a regular end; one to three bytes are a header cut short.
        if (lleno_ > pos_)
            Sobrepasa();
        return false;
    }
    const std::string_view cabecera(buffer_.get() + pos_, 4);
    // The length and type are copied out now because the next Asegurar may move the bytes under
    // cabecera.
    const std::uint16_t largo = U16(cabecera, 2);
    registro.tipo = U16(cabecera, 0);
    registro.posicion = base_ + pos_;
    if (!Asegurar(4 + std::size_t{largo}))
        Sobrepasa();
    if (cifrado_ != nullptr)
        cifrado_->DescifrarRegistro(registro.tipo, registro.posicion + 4, buffer_.get() + pos_ + 4,
                                    largo);
    registro.datos = std::string_view(buffer_.get() + pos_ + 4, largo);
    pos_ += 4 + std::size_t{largo};
    return true;
}

bool RegistrosBiff::Continuacion(std::string_view& datos) {
    // The type is only peeked at: a record of another type stays unread for the next Leer.
    if (!Asegurar(4) || U16(std::string_view(buffer_.get() + pos_, 4), 0) != kContinue)
        return false;
    Registro registro;
    Leer(registro);
    datos = registro.datos;
    return true;
}

}  // namespace manifiesto::xls
