#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "import/xls/origen_bytes.h"

namespace manifiesto {

// An OLE compound file (the container of legacy Office documents), read sector by sector. Every
// offset, sector number and chain it follows is checked against the file, so a damaged or hostile
// file ends in Error (the reason in Spanish) and never in a read out of bounds or an endless loop.
class ArchivoCompuesto {
  public:
    // Reads the header, the sector allocation table and the directory. Throws Error.
    explicit ArchivoCompuesto(std::unique_ptr<OrigenBytes> origen);
    explicit ArchivoCompuesto(std::string bytes)
        : ArchivoCompuesto(OrigenEnMemoria(std::move(bytes))) {}

    // True when the bytes begin with the compound file signature.
    static bool TieneFirma(std::string_view bytes);

    // Whether the root storage holds a stream of that name (compared without regard to the
    // case of ASCII letters, as the format does).
    bool TieneFlujo(std::string_view nombre) const;
    // The whole stream of that name in the root storage, or nothing when there is none.
    // Throws Error when its sectors cannot be followed.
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

    std::string_view Sector(std::uint32_t numero) const;
    std::vector<std::uint32_t> Cadena(std::uint32_t inicio, const std::vector<std::uint32_t>& tabla,
                                      std::uint64_t maximo, const char* que) const;
    std::string LeerCadena(std::uint32_t inicio, std::uint64_t tamano) const;
    std::string LeerCadenaMini(std::uint32_t inicio, std::uint64_t tamano) const;
    void LeerTablaSectores();
    void LeerDirectorio();
    const Entrada* Buscar(std::string_view nombre) const;

    std::unique_ptr<OrigenBytes> origen_;
    std::string cabecera_;
    std::uint32_t tamanoSector_ = 512;
    std::uint32_t tamanoMini_ = 64;
    std::uint32_t corteMini_ = 4096;
    std::vector<std::uint32_t> tabla_;
    std::vector<std::uint32_t> tablaMini_;
    std::vector<Entrada> entradas_;
    std::string flujoMini_;
};

}  // namespace manifiesto
