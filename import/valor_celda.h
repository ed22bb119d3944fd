#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/error.h"
#include "base/regional.h"

namespace manifiesto {

// A cell's value as a workbook stores it, before it becomes text.
struct ValorCelda {
    enum class Tipo : std::uint8_t { Vacio, Texto, Numero, Fecha, Booleano, Error };
    Tipo tipo = Tipo::Vacio;
    // Numero: the value. Fecha: the serial in the 1900 date system (readers of 1904 workbooks
    // add 1462). Booleano: 0 or 1.
    double numero = 0;
    // Texto: the text (UTF-8, cut at a first NUL). Error: the error's text, such as "#N/A".
    std::string texto;
};

// The text the Windows automation conversion gives for the value under the user's regional
// settings: numbers with up to 15 significant digits, dates in the short date format (and the
// time when it is not midnight), booleans as "-1" and "0". An error value throws Error
// "Could not convert variant of type (Dispatch) into type (OleStr)".
std::string TextoDeValor(const ValorCelda& valor, const ConfiguracionRegional& regional);

// What the automation says of a cell that holds an error value.
inline constexpr std::string_view kErrorDeConversion =
    "Could not convert variant of type (Dispatch) into type (OleStr)";

// An error value met by the walk: the automation's own message, then on a line of its own the
// sheet (by its name in the workbook) and the cell, "Hoja Manifiesto, celda M17".
class ErrorValorCelda : public Error {
  public:
    ErrorValorCelda(std::string hoja, std::int32_t fila, std::int32_t columna);
    const std::string& Hoja() const { return hoja_; }
    std::int32_t Fila() const { return fila_; }
    std::int32_t Columna() const { return columna_; }

  private:
    std::string hoja_;
    std::int32_t fila_;
    std::int32_t columna_;
};

// "M17" for row 17, column 13.
std::string NombreCelda(std::int32_t fila, std::int32_t columna);

}  // namespace manifiesto
