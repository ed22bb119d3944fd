#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "import/fila_leida.h"
#include "import/hoja_por_filas.h"
#include "import/xlsx/fuente_bytes.h"
#include "import/xlsx/lector_xml.h"

namespace manifiesto::xlsx {

// The most text one row may hold in the cells the walk reads. Excel holds at most 32,767
// characters a cell: a real row stays far below, a hostile one is stopped here.
inline constexpr std::size_t kTextoMaximoFila = std::size_t{32} << 20;

// Streams a worksheet part row by row for the walk, which only moves down the sheet: Siguiente
// reads on until a row is complete and gives its cells in columns A, D, F, I, K, L, M, N and O
// (rows 1 to 4 never). Only that row and the one after it are held, so memory does not grow
// with the sheet. Every element and cell reference is checked on the way; a cell the walk reads
// that comes after a later row's throws FilasDesordenadas, unless disorder was admitted.
// `estilosFecha` tells, per cell format, whether numbers show as dates.
class LectorHoja final : public HojaPorFilas {
  public:
    LectorHoja(FuenteBytes& parte, const std::vector<bool>& estilosFecha, bool fecha1904);

  private:
    enum class Elemento : std::uint8_t { Otro, Datos, Fila, Celda, V, Is, Corrida, T };
    enum class TipoCelda : std::uint8_t {
        Numero,
        Compartida,
        Formula,
        EnLinea,
        Booleano,
        Error,
        Fecha,
        Desconocido
    };

    void Avanzar() override;
    bool CeldaDirecta();
    const char* FilaComun(const char* s, const char* fin);
    [[gnu::always_inline]] inline const char* CeldaComun(const char* s, const char* fin);
    void Inicio();
    void Fin();
    void IniciarFila(std::optional<std::string_view> r);
    void EmpezarFila(std::uint32_t fila, std::uint64_t digitos, std::size_t largo);
    void IniciarCelda(std::optional<std::string_view> r, std::string_view t, std::string_view s);
    void TerminarCelda(std::string_view valor);
    void Agregar(std::string_view texto);
    void Invalida(CeldaLeida& celda, std::string motivo) const;
    void ValorInvalido(CeldaLeida& celda, std::string_view valor) const;
    bool EsFecha() const { return estilo_ < estilosFecha_.size() && estilosFecha_[estilo_]; }

    LectorXml xml_;
    const std::vector<bool>& estilosFecha_;
    const bool fecha1904_;
    std::vector<Elemento> pila_;
    std::uint32_t fila_ = 0;         // of the <row> element
    std::uint64_t digitosFila_ = 0;  // its reference as written, when it has one
    std::size_t largoFila_ = 0;
    std::uint32_t columna_ = 0;
    std::uint32_t filaCelda_ = 0;
    bool guardar_ = false;
    std::size_t lugar_ = 0;
    TipoCelda tipo_ = TipoCelda::Numero;
    std::string tipoEscrito_;
    std::uint32_t estilo_ = 0;
    bool tieneIs_ = false;
    std::string valor_;
    std::string textoIs_;
    std::string* destino_ = nullptr;
};

// Whether the walk can ever read that cell.
bool CeldaLegible(std::uint32_t fila, std::uint32_t columna);

}  // namespace manifiesto::xlsx
