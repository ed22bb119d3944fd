#pragma once

#include <cstddef>
#include <cstdint>
#include <istream>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "import/tabla_textos.h"
#include "import/xlsx/fuente_bytes.h"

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
    // Entries of the archive's directory kept in memory, the first ones in its order. A workbook
    // has tens of parts, one full of pictures some thousands; an archive with millions of
    // entries is looked up in its directory on the file instead.
    std::size_t entradasGuardadas = 65536;
};

class ArchivoZip;

// What the archive's directory says of a part.
struct DatosParte {
    std::uint64_t local = 0;              // where its local header starts in the file
    std::uint64_t comprimido = 0;         // bytes of data in the file
    std::optional<std::uint64_t> tamano;  // inflated
    std::optional<std::uint32_t> crc;
    bool desinflar = false;  // deflated, for us to inflate; else stored as it is
};

// One part of the archive, inflated as it is read, within the limits. Its bytes are read from
// the file on a stream of its own, inflated straight into the reader's buffer, and checked
// against the CRC-32 and the size the directory declares at the end.
class ParteZip : public FuenteBytes {
  public:
    ParteZip(ArchivoZip& archivo, std::string nombre, DatosParte datos, std::uint64_t tope);
    ~ParteZip() override;
    ParteZip(const ParteZip&) = delete;
    ParteZip& operator=(const ParteZip&) = delete;

    // Fills up to `capacidad` bytes; 0 at the end of the part.
    std::size_t Leer(char* destino, std::size_t capacidad) override;
    const std::string& Nombre() const override { return nombre_; }
    // The inflated size the archive declares: a hint, never trusted for anything but that.
    std::uint64_t TamanioDeclarado() const { return datos_.tamano.value_or(0); }

  private:
    // Up to `capacidad` of the part's bytes as the file holds them; 0 once all are given.
    std::size_t LeerCrudo(char* destino, std::size_t capacidad);
    std::size_t Inflar(char* destino, std::size_t capacidad);
    // At the end of the part: the bytes given must be those the directory declares.
    void Comprobar(std::uint64_t total) const;
    [[noreturn]] void Danada() const;

    struct Flujo;

    ArchivoZip& archivo_;
    std::string nombre_;
    DatosParte datos_;
    std::uint64_t tope_;
    std::unique_ptr<std::istream> flujoArchivo_;
    std::uint64_t crudoLeido_ = 0;  // of datos_.comprimido
    std::uint64_t leido_ = 0;
    // Inflating: the stream, the compressed bytes in hand.
    std::unique_ptr<unsigned char[]> entrada_;
    std::unique_ptr<Flujo> flujo_;
    std::uint32_t crc_ = 0;
    bool agotada_ = false;  // no compressed bytes left to give the stream
    bool terminada_ = false;
};

// A zip archive opened read-only, its directory read by us. Errors are Error with the reason in
// Spanish.
class ArchivoZip {
  public:
    ArchivoZip(const std::string& ruta, LimitesLectura limites);
    // An archive held in memory (a workbook decrypted there, never written to disk), shared
    // with the parts read from it. `ruta` names it in messages.
    ArchivoZip(std::shared_ptr<const std::string> bytes, const std::string& ruta,
               LimitesLectura limites);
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

    // One entry of the directory, as read from it.
    struct Entrada {
        std::string nombre;  // normalized
        std::uint64_t local = 0;
        std::uint64_t comprimido = 0;
        std::uint64_t tamano = 0;
        std::uint32_t crc = 0;
        std::uint16_t metodo = 0;
        std::uint16_t banderas = 0;
    };

  private:
    friend class ParteZip;
    void LeerDirectorio();
    // A stream of its own over the archive's bytes, for one reader.
    std::unique_ptr<std::istream> AbrirBytes() const;
    std::optional<Entrada> Buscar(std::string_view nombre) const;
    std::optional<Entrada> BuscarEnElResto(const std::string& clave) const;

    std::string ruta_;
    std::shared_ptr<const std::string> memoria_;  // the bytes, when held in memory
    LimitesLectura limites_;
    std::uint64_t tamanoArchivo_ = 0;
    std::uint64_t totalLeido_ = 0;
    // The first entries of the directory, sorted by name (equal names in directory order).
    std::vector<Entrada> entradas_;
    // Where the entries not kept start in the directory, how many there are and where the
    // directory ends; none when every entry was kept.
    std::uint64_t restoDesde_ = 0;
    std::uint64_t restoCantidad_ = 0;
    std::uint64_t finDirectorio_ = 0;
    // Look-ups in the entries not kept, found or not, kept so that a part is looked up once.
    mutable std::mutex buscando_;
    mutable std::vector<std::pair<std::string, std::optional<Entrada>>> buscadas_;
};

// Lower case ASCII and '/' for '\'.
std::string NormalizarNombreParte(std::string_view nombre);

}  // namespace manifiesto::xlsx
