#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "import/xls/flujo_bytes.h"
#include "import/xls/origen_bytes.h"

namespace manifiesto {

// An OLE compound file (the container of legacy Office documents), read sector by sector. Every
// offset, sector number and chain it follows is checked against the file, so a damaged or hostile
// file ends in Error (the reason in Spanish) and never in a read out of bounds or an endless loop.
// Streams are read in place: what it holds is the sector allocation table and the directory,
// never a stream.
class ArchivoCompuesto {
  public:
    // Reads the header, the sector allocation table and the directory. Throws Error.
    explicit ArchivoCompuesto(std::unique_ptr<OrigenBytes> origen);
    explicit ArchivoCompuesto(std::string bytes)
        : ArchivoCompuesto(OrigenEnMemoria(std::move(bytes))) {}
    ~ArchivoCompuesto();

    // True when the bytes begin with the compound file signature.
    static bool TieneFirma(std::string_view bytes);

    // Whether the root storage holds a stream of that name (compared without regard to the
    // case of ASCII letters, as the format does).
    bool TieneFlujo(std::string_view nombre) const;
    // The stream of that name in the root storage, read through this object (which must outlive
    // it), or null when there is none. Throws Error when its sectors cannot be followed.
    std::unique_ptr<FlujoBytes> AbrirFlujo(std::string_view nombre) const;
    // The whole stream, for small streams.
    std::optional<std::string> Flujo(std::string_view nombre) const;

  private:
    struct Entrada {
        std::u16string nombre;
        std::uint8_t tipo = 0;
        std::uint32_t izquierda = 0;
        std::uint32_t derecha = 0;
        std::uint32_t hijo = 0;
        std::uint32_t inicio = 0;
        std::uint64_t tamano = 0;
    };
    class Flujo_;
    // A chain of sectors followed as far as it is needed, each checked once.
    struct Cadena {
        std::vector<std::uint32_t> sectores;
        std::vector<bool> visto;
        std::uint32_t siguiente = 0;
        bool terminada = false;
    };

    std::string_view Sector(std::uint32_t numero) const;
    std::vector<std::uint32_t> Seguir(std::uint32_t inicio, const std::vector<std::uint32_t>& tabla,
                                      std::uint64_t maximo, const char* que) const;
    void Extender(Cadena& cadena, std::size_t hasta, std::uint64_t maximo, const char* que) const;
    std::uint32_t SiguienteMini(std::uint32_t sector) const;
    std::uint64_t PosicionMini(std::uint32_t sector) const;
    void LeerTablaSectores();
    void LeerDirectorio();
    const Entrada* Buscar(std::string_view nombre) const;

    std::unique_ptr<OrigenBytes> origen_;
    std::string cabecera_;
    std::uint32_t tamanoSector_ = 512;
    std::uint32_t tamanoMini_ = 64;
    std::uint32_t corteMini_ = 4096;
    std::vector<std::uint32_t> tabla_;
    std::vector<Entrada> entradas_;
    // Small streams live in the root's mini stream, allocated by the mini table: both are only
    // followed as far as a small stream needs them.
    mutable Cadena tablaMini_;
    mutable Cadena contenedorMini_;
};

}  // namespace manifiesto
