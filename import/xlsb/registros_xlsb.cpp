/*
 * Splits a binary part into records and a record's data into fields. RegistrosXlsb keeps a window
 * from pos_ to fin_ over one block: Siguiente decodes a header, and Datos then gives a view of the
 * data or leaves it for the next Siguiente to skip. CampoXlsb walks such a view with bounds
 * checks, and its wide text goes through AnadirTextoAncho to become UTF-8. Views point into the
 * block or into grande_, so they must be used before moving to the next record.
 */
#include "import/xlsb/registros_xlsb.h"

#include <algorithm>
#include <cstring>

#include "base/error.h"
#include "base/utf8.h"

namespace manifiesto::xlsb {

RegistrosXlsb::RegistrosXlsb(xlsx::FuenteBytes& fuente)
    : fuente_(fuente), bloque_(std::make_unique<char[]>(kBloque)) {}

bool RegistrosXlsb::Asegurar(std::size_t cuantos) {
    if (fin_ - pos_ >= cuantos)
        return true;
    if (pos_ > 0) {
        // The unread bytes go to the front to make room for a whole block after them; this
        // overwrites what earlier views pointed at.
        std::memmove(bloque_.get(), bloque_.get() + pos_, fin_ - pos_);
        fin_ -= pos_;
        pos_ = 0;
    }
    // Leer may give fewer bytes than asked, so it is repeated until there are enough or it gives
    // 0, which marks the part as exhausted for good.
    while (fin_ < cuantos && !agotada_) {
        const std::size_t n = fuente_.Leer(bloque_.get() + fin_, kBloque - fin_);
        if (n == 0)
            agotada_ = true;
        fin_ += n;
    }
    return fin_ >= cuantos;
}

// Consumes the data block by block without holding it, so a record of any declared size can be
// passed over.
void RegistrosXlsb::Saltar(std::uint64_t bytes) {
    while (bytes > 0) {
        if (pos_ == fin_ && !Asegurar(1))
            Cortado();
        const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(bytes, fin_ - pos_));
        pos_ += n;
        bytes -= n;
    }
}

void RegistrosXlsb::Cortado() const {
    throw Error("la parte «" + fuente_.Nombre() + "» termina en medio de un registro");
}

bool RegistrosXlsb::Siguiente() {
    if (pendiente_) {
        pendiente_ = false;
        Saltar(tamano_);
    }
    // Swapping with an empty string frees the memory, which clear would keep.
    if (grande_.capacity() != 0)
        std::string().swap(grande_);
    // A header takes two to six bytes; near the end of the part fewer may be left.
    if (!Asegurar(6) && pos_ == fin_)
        return false;
    const auto* p = reinterpret_cast<const unsigned char*>(bloque_.get() + pos_);
    const std::size_t hay = fin_ - pos_;
    std::size_t i = 0;
    std::uint32_t tipo = p[i++];
    if (tipo & 0x80) {
        if (i >= hay)
            Cortado();
        const unsigned char b = p[i++];
        if (b & 0x80) {
            throw Error("la parte «" + fuente_.Nombre() + "» tiene un tipo de registro no válido");
        }
        // The low seven bits come first: the bytes 9C 01 give 0x1C | 1 << 7 = 0x9C, the type of a
        // sheet record.
        tipo = (tipo & 0x7F) | static_cast<std::uint32_t>(b) << 7;
    }
    std::uint32_t tamano = 0;
    // Seven bits a byte again, lowest first: 80 02 gives 0 | 2 << 7 = 256. The shifts are 0, 7, 14
    // and 21, so a size stays below 2^28; a fourth byte that asks for a fifth is refused.
    for (int desplazamiento = 0;; desplazamiento += 7) {
        if (i >= hay)
            Cortado();
        const unsigned char b = p[i++];
        tamano |= static_cast<std::uint32_t>(b & 0x7F) << desplazamiento;
        if ((b & 0x80) == 0)
            break;
        if (desplazamiento == 21) {
            throw Error("la parte «" + fuente_.Nombre() +
                        "» tiene un tamaño de registro no válido");
        }
    }
    // The position moves past the header once it has been decoded whole, and now stands at the
    // data.
    pos_ += i;
    tipo_ = tipo;
    tamano_ = tamano;
    pendiente_ = true;
    return true;
}

std::string_view RegistrosXlsb::Datos() {
    if (!pendiente_)
        return {};  // taken already: callers ask once
    pendiente_ = false;
    if (tamano_ > kRegistroMaximo) {
        throw Error("la parte «" + fuente_.Nombre() +
                    "» tiene un registro desmedido (más de 32 MiB)");
    }
    if (tamano_ <= kBloque) {
        if (!Asegurar(tamano_))
            Cortado();
        // No copy here: the view stays good while Asegurar does not move or refill the block.
        const std::string_view datos(bloque_.get() + pos_, tamano_);
        pos_ += tamano_;
        return datos;
    }
    // A rare large record: copied out of the blocks, its memory given back with the next one.
    grande_.clear();
    grande_.reserve(tamano_);
    std::size_t falta = tamano_;
    while (falta > 0) {
        if (pos_ == fin_ && !Asegurar(1))
            Cortado();
        const std::size_t n = std::min(falta, fin_ - pos_);
        grande_.append(bloque_.get() + pos_, n);
        pos_ += n;
        falta -= n;
    }
    return grande_;
}

std::string_view CampoXlsb::Tomar(std::size_t bytes) {
    // pos_ never passes the size, so this subtraction cannot wrap as pos_ + bytes could.
    if (datos_.size() - pos_ < bytes)
        throw Error(motivo_);
    const std::string_view parte = datos_.substr(pos_, bytes);
    pos_ += bytes;
    return parte;
}

std::uint8_t CampoXlsb::U8() {
    return static_cast<std::uint8_t>(Tomar(1)[0]);
}

std::uint16_t CampoXlsb::U16() {
    const auto* p = reinterpret_cast<const unsigned char*>(Tomar(2).data());
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

std::uint32_t CampoXlsb::U32() {
    const auto* p = reinterpret_cast<const unsigned char*>(Tomar(4).data());
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

double CampoXlsb::Doble() {
    const auto* p = reinterpret_cast<const unsigned char*>(Tomar(8).data());
    std::uint64_t bits = 0;
    // From the last byte to the first, so that the first ends up lowest whatever the processor's
    // byte order.
    for (int i = 7; i >= 0; --i)
        bits = bits << 8 | p[i];
    double valor = 0;
    std::memcpy(&valor, &bits, sizeof valor);
    return valor;
}

std::string_view CampoXlsb::TextoAncho() {
    const std::uint32_t unidades = U32();
    // The count is compared with half the bytes left, so a huge one is refused before doubling it
    // could overflow.
    if (unidades > (datos_.size() - pos_) / 2)
        throw Error(motivo_);
    return Tomar(std::size_t{unidades} * 2);
}

std::string_view CampoXlsb::TextoAnchoNulo() {
    const std::size_t antes = pos_;
    if (U32() == 0xFFFFFFFFu)
        return {};
    // Not the null mark: back to the count, which TextoAncho reads itself.
    pos_ = antes;
    return TextoAncho();
}

void CampoXlsb::Saltar(std::size_t bytes) {
    Tomar(bytes);
}

void AnadirTextoAncho(std::string& destino, std::string_view bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t unidades = bytes.size() / 2;
    destino.reserve(destino.size() + unidades);
    for (std::size_t i = 0; i < unidades; ++i) {
        const char32_t u = static_cast<char32_t>(p[2 * i] | p[2 * i + 1] << 8);
        if (u == 0)
            return;
        if (u < 0x80) {
            destino.push_back(static_cast<char>(u));
        } else if (u >= 0xD800 && u <= 0xDBFF && i + 1 < unidades) {
            const char32_t baja = static_cast<char32_t>(p[2 * i + 2] | p[2 * i + 3] << 8);
            if (baja >= 0xDC00 && baja <= 0xDFFF) {
                // A surrogate pair: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = U+1F600, and
                // the low unit is stepped over.
                AnadirUtf8(destino, 0x10000 + ((u - 0xD800) << 10) + (baja - 0xDC00));
                ++i;
            } else {
                // Just the high unit is replaced; the one after it is read on its own in the next
                // turn.
                AnadirUtf8(destino, 0xFFFD);
            }
        } else {
            // AnadirUtf8 gives U+FFFD for a surrogate alone.
            AnadirUtf8(destino, u);
        }
    }
}

}  // namespace manifiesto::xlsb
