/*
 * Tells UTF-16 from UTF-8 by a document's first two bytes, maps the name in an XML declaration to
 * an encoding, and turns UTF-16 bytes into UTF-8 as they are read. In the transcoder, Leer repeats
 * Paso, Paso has Traer fill crudo_, and what one chunk cannot finish waits in resto_ for the next.
 * Bytes handed over in advance go first, and the source is read once they are used up. A malformed
 * unit does not stop the flow but leaves a marker byte in the output.
 */
#include "import/xlsx/codificacion_xml.h"

#include <algorithm>
#include <vector>

#include "import/xlsx/utf8_xml.h"

namespace manifiesto::xlsx {

Arranque DetectarArranque(std::string_view primeros) {
    if (primeros.size() < 2)
        return {};
    const auto b0 = static_cast<unsigned char>(primeros[0]);
    const auto b1 = static_cast<unsigned char>(primeros[1]);
    if (b0 == 0xFE && b1 == 0xFF)
        return {Codificacion::Utf16Be, 2};
    if (b0 == 0xFF && b1 == 0xFE)
        return {Codificacion::Utf16Le, 2};
    // Without a mark, the zero half of an ASCII character gives the order away: "<" is 00 3C in
    // big-endian and 3C 00 in little-endian.
    if (b0 == 0)
        return {Codificacion::Utf16Be, 0};
    if (b1 == 0)
        return {Codificacion::Utf16Le, 0};
    return {};
}

std::optional<Codificacion> CodificacionDeNombre(std::string_view nombre, Codificacion actual) {
    std::string mayusculas(nombre);
    for (char& c : mayusculas) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
    const bool dieciseis = actual == Codificacion::Utf16Le || actual == Codificacion::Utf16Be;
    // The bare name says nothing of byte order, so an order already detected stands; with UTF-8 as
    // the current encoding the answer is big-endian.
    if (mayusculas == "UTF-16")
        return dieciseis ? actual : Codificacion::Utf16Be;
    if (mayusculas == "UTF-8")
        return Codificacion::Utf8;
    if (mayusculas == "UTF-16LE")
        return Codificacion::Utf16Le;
    if (mayusculas == "UTF-16BE")
        return Codificacion::Utf16Be;
    return std::nullopt;
}

namespace {

// This byte occurs in no well-formed UTF-8, so it cannot be confused with converted text.
constexpr char kNoCaracter = '\xFF';

class Transcodificador : public FuenteBytes {
  public:
    Transcodificador(FuenteBytes& origen, Codificacion codificacion, std::string pendientes)
        : origen_(origen), codificacion_(codificacion), pendientes_(std::move(pendientes)) {}

    std::size_t Leer(char* destino, std::size_t capacidad) override {
        std::size_t escritos = 0;
        // A chunk may give nothing (a surrogate waiting for its pair): read on until it gives.
        while (escritos == 0 && !agotado_)
            escritos = Paso(destino, capacidad);
        return escritos;
    }

    const std::string& Nombre() const override { return origen_.Nombre(); }

  private:
    // Fills crudo_ after what is left over from the last chunk; false at the end of the bytes.
    bool Traer(std::size_t cuantos) {
        // The leftover is three bytes at most (a high surrogate and an odd byte). Room for at
        // least four more means that a fetch adding nothing is the end of the bytes, not a full
        // buffer.
        crudo_.resize(std::max(cuantos, resto_.size() + 4));
        std::size_t n = resto_.size();
        std::copy(resto_.begin(), resto_.end(), crudo_.begin());
        resto_.clear();
        const std::size_t previos = n;
        if (usados_ < pendientes_.size()) {
            const std::size_t k = std::min(pendientes_.size() - usados_, crudo_.size() - n);
            std::copy_n(pendientes_.data() + usados_, k, crudo_.data() + n);
            usados_ += k;
            n += k;
        } else {
            n += origen_.Leer(crudo_.data() + n, crudo_.size() - n);
        }
        largo_ = n;
        return n > previos;
    }

    // Converts one chunk and returns the bytes written, possibly none. For a capacity of 4096 it
    // asks for 1364 bytes, which are 682 units and at most 2046 bytes of UTF-8.
    std::size_t Paso(char* destino, std::size_t capacidad) {
        // Room for the worst growth: a UTF-16 unit takes three bytes.
        const bool mas = Traer(std::max<std::size_t>(capacidad / 3 & ~std::size_t{1}, 4));
        std::string salida;
        salida.reserve(capacidad);
        std::size_t i = 0;
        const auto unidad = [&](std::size_t k) -> std::uint32_t {
            const auto a = static_cast<unsigned char>(crudo_[k]);
            const auto b = static_cast<unsigned char>(crudo_[k + 1]);
            return codificacion_ == Codificacion::Utf16Le ? (a | b << 8) : (a << 8 | b);
        };
        for (; i + 2 <= largo_; i += 2) {
            const std::uint32_t u = unidad(i);
            if (u >= 0xD800 && u <= 0xDBFF) {
                // In little-endian, a chunk ending in 3D D8 keeps those two bytes; when the next
                // begins with 00 DE, the pair gives U+1F600.
                if (i + 4 > largo_) {
                    if (mas)
                        break;  // its pair comes with the next chunk
                    salida += kNoCaracter;
                    continue;
                }
                const std::uint32_t baja = unidad(i + 2);
                if (baja >= 0xDC00 && baja <= 0xDFFF) {
                    Utf8(0x10000 + ((u - 0xD800) << 10) + (baja - 0xDC00), salida);
                    i += 2;
                } else {
                    // The high surrogate alone is replaced: the unit after it is read again in the
                    // next turn and may be a valid character.
                    salida += kNoCaracter;
                }
            } else if (u >= 0xDC00 && u <= 0xDFFF) {
                salida += kNoCaracter;
            } else {
                Utf8(u, salida);
            }
        }
        resto_.assign(crudo_.data() + i, crudo_.data() + largo_);
        if (!mas && !resto_.empty()) {
            salida += kNoCaracter;  // an odd byte at the end
            resto_.clear();
        }
        // Once this is set, further calls of Leer return 0 without touching the source.
        if (!mas && resto_.empty())
            agotado_ = true;
        std::copy(salida.begin(), salida.end(), destino);
        return salida.size();
    }

    // Held by reference, so the source must outlive this object.
    FuenteBytes& origen_;
    Codificacion codificacion_;
    std::string pendientes_;
    std::size_t usados_ = 0;
    std::vector<char> crudo_;
    std::size_t largo_ = 0;
    std::string resto_;
    bool agotado_ = false;
};

}  // namespace

std::unique_ptr<FuenteBytes> Transcodificar(FuenteBytes& origen, Codificacion codificacion,
                                            std::string pendientes) {
    return std::make_unique<Transcodificador>(origen, codificacion, std::move(pendientes));
}

}  // namespace manifiesto::xlsx
