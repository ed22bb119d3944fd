/*
 * Gives random access to a workbook's bytes, either from a string already in memory or from a file
 * on disk. Both sources clip a request at the end and answer a position at or past the end with
 * nothing, so callers need not check the range first. The disk source measures the file once, on
 * opening, and then remembers where its stream stands so that consecutive reads need no seek.
 */
#include "import/xls/origen_bytes.h"

#include <algorithm>
#include <cstring>
#include <fstream>

#include "base/error.h"
#include "import/archivo_libro.h"

namespace manifiesto {

namespace {

// Larger than any workbook Excel 97-2003 can write.
constexpr std::uint64_t kTamanoMaximo = 1ull << 30;

class EnMemoria : public OrigenBytes {
  public:
    explicit EnMemoria(std::string bytes) : bytes_(std::move(bytes)) {}
    std::uint64_t Tamano() const override { return bytes_.size(); }
    std::string_view Leer(std::uint64_t posicion, std::size_t cantidad) override {
        // Tested before the cast below, so a position too large for size_t is not narrowed, and
        // before substr, which throws for a start past the end. substr itself clips the count.
        if (posicion >= bytes_.size())
            return {};
        return std::string_view(bytes_).substr(static_cast<std::size_t>(posicion), cantidad);
    }
    std::size_t LeerEn(std::uint64_t posicion, char* destino, std::size_t cantidad) override {
        const std::string_view v = Leer(posicion, cantidad);
        if (!v.empty())  // past the end the view has no data to copy from
            std::memcpy(destino, v.data(), v.size());
        return v.size();
    }

  private:
    std::string bytes_;
};

class EnArchivo : public OrigenBytes {
  public:
    explicit EnArchivo(const std::string& ruta) : archivo_(RutaDeLibro(ruta), std::ios::binary) {
        if (!archivo_)
            throw Error(MotivoSinAbrir(ruta));
        archivo_.seekg(0, std::ios::end);
        const std::streamoff tamano = archivo_.tellg();
        // tellg gives -1 on failure; cast to unsigned, that would pass for an enormous file and
        // raise the wrong error.
        if (tamano < 0)
            throw Error("no se pudo leer el archivo");
        tamano_ = static_cast<std::uint64_t>(tamano);
        if (tamano_ > kTamanoMaximo) {
            throw Error("el archivo es demasiado grande para ser un libro .xls");
        }
        // Measuring left the stream at its end. No read that passes the range check starts there,
        // so the first one seeks.
        posicion_ = tamano_;
    }

    std::uint64_t Tamano() const override { return tamano_; }

    std::string_view Leer(std::uint64_t posicion, std::size_t cantidad) override {
        if (posicion >= tamano_)
            return {};
        // With a size of 1,000, asking for 512 bytes at 900 leaves 100.
        cantidad = static_cast<std::size_t>(std::min<std::uint64_t>(cantidad, tamano_ - posicion));
        buffer_.resize(cantidad);
        LeerEn(posicion, buffer_.data(), cantidad);
        return buffer_;
    }

    std::size_t LeerEn(std::uint64_t posicion, char* destino, std::size_t cantidad) override {
        if (posicion >= tamano_)
            return 0;
        cantidad = static_cast<std::size_t>(std::min<std::uint64_t>(cantidad, tamano_ - posicion));
        // Sector chains mostly run forward: seek only when they jump.
        if (posicion != posicion_) {
            archivo_.clear();
            archivo_.seekg(static_cast<std::streamoff>(posicion));
        }
        archivo_.read(destino, static_cast<std::streamsize>(cantidad));
        if (archivo_.gcount() != static_cast<std::streamsize>(cantidad)) {
            // The stream's place is unknown after a failure. The end matches no later read, so the
            // next one clears the error flags and seeks.
            posicion_ = tamano_;
            throw Error("no se pudo leer el archivo");
        }
        posicion_ = posicion + cantidad;
        return cantidad;
    }

  private:
    std::ifstream archivo_;
    std::uint64_t tamano_ = 0;
    std::uint64_t posicion_ = 0;
    std::string buffer_;
};

}  // namespace

std::unique_ptr<OrigenBytes> OrigenEnMemoria(std::string bytes) {
    return std::make_unique<EnMemoria>(std::move(bytes));
}

std::unique_ptr<OrigenBytes> OrigenArchivo(const std::string& ruta) {
    return std::make_unique<EnArchivo>(ruta);
}

}  // namespace manifiesto
