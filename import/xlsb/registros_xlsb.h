#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "import/xlsx/fuente_bytes.h"

namespace manifiesto::xlsb {

// The most data of one record that is read whole. Cells, strings and formats are far smaller
// (Excel holds at most 32,767 characters in a cell); a larger record is passed over when it is
// not wanted, and refused when it is.
inline constexpr std::size_t kRegistroMaximo = std::size_t{32} << 20;

// The records of a binary part (workbook, styles, strings, sheet) one after another, read from
// the part a block at a time. A record is its type and size, each written seven bits a byte
// (the type in one or two bytes, the size in up to four), then its data, which is only held
// when asked for. Errors are Error with the reason, naming the part.
class RegistrosXlsb {
  public:
    explicit RegistrosXlsb(xlsx::FuenteBytes& fuente);
    RegistrosXlsb(const RegistrosXlsb&) = delete;
    RegistrosXlsb& operator=(const RegistrosXlsb&) = delete;

    // Moves to the next record, past the data of the one before if it was not taken. False at
    // the end of the part, which must come between two records.
    bool Siguiente();
    std::uint32_t Tipo() const { return tipo_; }
    std::uint32_t Tamano() const { return tamano_; }
    // The data of the current record, whole (empty when asked again); it lasts until the next
    // call. Throws Error when it is larger than kRegistroMaximo or the part ends inside it.
    std::string_view Datos();
    const std::string& Nombre() const { return fuente_.Nombre(); }

  private:
    // Makes at least `cuantos` bytes (at most the block) available from pos_; false when the
    // part ends first.
    bool Asegurar(std::size_t cuantos);
    void Saltar(std::uint64_t bytes);
    [[noreturn]] void Cortado() const;

    static constexpr std::size_t kBloque = std::size_t{256} << 10;

    xlsx::FuenteBytes& fuente_;
    std::unique_ptr<char[]> bloque_;
    std::size_t pos_ = 0;
    std::size_t fin_ = 0;
    bool agotada_ = false;
    std::uint32_t tipo_ = 0;
    std::uint32_t tamano_ = 0;
    bool pendiente_ = false;  // the current record's data is still ahead
    std::string grande_;      // a record's data larger than the block
};

// Reads the fields of a record's data in order, little-endian. Reading past its end throws
// Error with `motivo` as the reason.
class CampoXlsb {
  public:
    CampoXlsb(std::string_view datos, const char* motivo) : datos_(datos), motivo_(motivo) {}

    std::uint8_t U8();
    std::uint16_t U16();
    std::uint32_t U32();
    double Doble();
    // An XLWideString: a count of UTF-16 units, then the units; its bytes as they are.
    std::string_view TextoAncho();
    // An XLNullableWideString: as TextoAncho, the count 0xFFFFFFFF standing for none.
    std::string_view TextoAnchoNulo();
    void Saltar(std::size_t bytes);

  private:
    std::string_view Tomar(std::size_t bytes);

    std::string_view datos_;
    std::size_t pos_ = 0;
    const char* motivo_;
};

// UTF-16LE bytes appended as UTF-8, an unpaired surrogate as U+FFFD, cut at a first NUL: what
// the automation string would hold.
void AnadirTextoAncho(std::string& destino, std::string_view bytes);

}  // namespace manifiesto::xlsb
