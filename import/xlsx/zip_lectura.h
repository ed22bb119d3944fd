#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "import/tabla_textos.h"
#include "import/xlsx/fuente_bytes.h"

struct zip;
struct zip_file;

namespace manifiesto::xlsx {

// What one workbook may make us inflate. A manifest sheet of 100,000 rows is some 40 MB; the
// caps stand far above that and far below what would exhaust the machine.
struct LimitesLectura {
    std::uint64_t porParte = 1ull << 30;         // bytes inflated from the sheet or the strings
    std::uint64_t porParteMenor = 64ull << 20;   // from any other part: a few KiB in workbooks
    std::uint64_t total = 2ull << 30;            // bytes inflated from the whole workbook
    std::uint64_t proporcion = 250;              // inflated bytes per compressed byte...
    std::uint64_t proporcionDesde = 8ull << 20;  // ...checked once a part has given this much
    LimitesTablaTextos cadenas;                  // what the shared strings may take
};

class ArchivoZip;

// What the archive's directory says of a part.
struct DatosParte {
    std::uint64_t indice = 0;             // in the directory
    std::uint64_t comprimido = 0;         // 0 when not given
    std::optional<std::uint64_t> tamano;  // inflated
    std::optional<std::uint32_t> crc;
    bool desinflar = false;  // the file gives the raw deflate stream, for us to inflate
};

// One part of the archive, inflated as it is read, within the limits. A deflated part is
// inflated here straight into the reader's buffer and checked against its CRC-32 and size at
// the end, as libzip would, without its copies and its slower CRC.
class ParteZip : public FuenteBytes {
  public:
    // Takes `archivoZip` over, closed when the part goes (or the constructor fails).
    ParteZip(ArchivoZip& archivo, std::string nombre, zip_file* archivoZip, DatosParte datos,
             std::uint64_t tope);
    ~ParteZip() override;
    ParteZip(const ParteZip&) = delete;
    ParteZip& operator=(const ParteZip&) = delete;

    // Fills up to `capacidad` bytes; 0 at the end of the part.
    std::size_t Leer(char* destino, std::size_t capacidad) override;
    const std::string& Nombre() const override { return nombre_; }
    // The inflated size the archive declares: a hint, never trusted for anything but that.
    std::uint64_t TamanioDeclarado() const { return datos_.tamano.value_or(0); }

  private:
    std::size_t Inflar(char* destino, std::size_t capacidad);
    [[noreturn]] void Danada() const;

    struct CerrarArchivo {
        void operator()(zip_file* archivo) const;
    };
    struct Flujo;

    std::unique_ptr<zip_file, CerrarArchivo> zip_;
    ArchivoZip& archivo_;
    std::string nombre_;
    DatosParte datos_;
    std::uint64_t tope_;
    std::uint64_t leido_ = 0;
    // Inflating ourselves: the stream, the compressed bytes in hand, the CRC so far.
    std::unique_ptr<unsigned char[]> entrada_;
    std::unique_ptr<Flujo> flujo_;
    std::uint32_t crc_ = 0;
    bool agotada_ = false;  // no compressed bytes left to give the stream
    bool terminada_ = false;
};

// A zip archive opened read-only. Errors are Error with the reason in Spanish.
class ArchivoZip {
  public:
    ArchivoZip(const std::string& ruta, LimitesLectura limites);
    ~ArchivoZip();
    ArchivoZip(const ArchivoZip&) = delete;
    ArchivoZip& operator=(const ArchivoZip&) = delete;

    // Parts are named with '/' and matched without regard to case ('\' taken as '/').
    bool Existe(std::string_view nombre) const;
    // The sheet and the shared strings may run to the largest part; `menor` parts (workbook,
    // relationships, styles) only to the smaller cap, as what they hold is kept whole.
    std::unique_ptr<ParteZip> Abrir(std::string_view nombre, bool menor = false);
    // What the directory says of the part, refused as Abrir refuses it, without opening it.
    DatosParte Examinar(std::string_view nombre) const;

  private:
    friend class ParteZip;
    std::optional<std::uint64_t> Buscar(std::string_view nombre) const;

    zip* zip_ = nullptr;
    LimitesLectura limites_;
    std::uint64_t totalLeido_ = 0;
    std::vector<std::pair<std::string, std::uint64_t>> nombres_;  // normalized, sorted
};

// Lower case ASCII and '/' for '\'.
std::string NormalizarNombreParte(std::string_view nombre);

}  // namespace manifiesto::xlsx
