#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/regional.h"
#include "import/fuente_celdas.h"
#include "import/valor_celda.h"

namespace manifiesto::xlsx {

// The cells of a worksheet that the walk can read, packed: 16 bytes a cell plus the texts in
// one block, so that a 100,000-row manifest stays within a few tens of MiB.
class CeldasHoja {
  public:
    enum class Tipo : std::uint8_t { Texto, Compartida, Numero, Fecha, Booleano, Error };

    void AgregarTexto(std::uint32_t fila, std::uint32_t columna, std::string_view texto);
    void AgregarCompartida(std::uint32_t fila, std::uint32_t columna, std::uint32_t indice);
    void AgregarNumero(std::uint32_t fila, std::uint32_t columna, Tipo tipo, double numero);
    // Room for that many cells ahead, so that a large sheet is not copied as it grows.
    void Reservar(std::size_t cantidad);

    // Sorts by position (the last of two cells at one position wins) and returns the shared
    // string indices the cells use, ascending and without repeats.
    std::vector<std::uint32_t> Cerrar();
    // Gives the shared cells their texts: `textos[i]` is the text of `indices[i]` of Cerrar().
    void ResolverCompartidas(const std::vector<std::uint32_t>& indices,
                             const std::vector<std::string>& textos);

    ValorCelda Valor(std::uint32_t fila, std::uint32_t columna) const;
    std::size_t Cantidad() const { return celdas_.size(); }

  private:
    struct Celda {
        std::uint32_t fila;
        std::uint16_t columna;
        Tipo tipo;
        std::uint8_t reservado = 0;
        std::uint64_t dato;  // double bits, shared index, or text offset << 32 | length
    };
    static_assert(sizeof(Celda) == 16);

    std::uint64_t GuardarTexto(std::string_view texto);
    std::size_t InicioDeFila(std::uint32_t fila) const;

    std::vector<Celda> celdas_;
    std::string textos_;
    bool ordenadas_ = true;
    std::uint32_t maxCompartida_ = 0;
    std::size_t compartidas_ = 0;
    mutable std::uint32_t filaPista_ = 0;
    mutable std::size_t inicioPista_ = 0;
};

// The worksheet as the walk's cell source.
class FuenteXlsx : public FuenteCeldas {
  public:
    FuenteXlsx(CeldasHoja celdas, ConfiguracionRegional regional)
        : celdas_(std::move(celdas)), regional_(std::move(regional)) {}
    std::string TextoCelda(std::int32_t fila, std::int32_t columna) override;

  private:
    CeldasHoja celdas_;
    ConfiguracionRegional regional_;
};

}  // namespace manifiesto::xlsx
