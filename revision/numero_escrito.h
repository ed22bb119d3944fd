#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace manifiesto {

// How many digits the suite's Bultos and Kilos fields show: 18, three of them after the point.
// The goods line writes both numbers with three decimals, which is how the suite shows
// weights, and never shows more than 18 significant digits: any later place is written as a
// zero. A value needing more than 18 digits in that form (10^15 kg and up) therefore reaches the
// suite as another number, and one written in exponent form ("1.000000E+0040") or as "+Inf" is
// no weight the field can hold at all. Eighteen digits with three decimals is also what a
// fixed-point field of that width keeps (15 before the point), so whatever fits reaches the
// suite as written.
inline constexpr int kCifrasCampoNumero = 18;

// A Bultos or Kilos text as the export reads and writes it.
struct NumeroEscrito {
    enum class Estado {
        Ilegible,      // not a number: the export stops on the row
        FueraDeCampo,  // exponent form, an infinity, or more than kCifrasCampoNumero digits
        EnCampo,
    };
    Estado estado = Estado::Ilegible;
    std::string texto;         // as the goods line writes it; empty when unreadable
    std::int64_t milesimas{};  // the written value in thousandths, when in the field
};

// Reads the text with the export's own reader (the point or the regional decimal separator)
// and writes it with the export's own writer, so a check on it never disagrees with the file.
NumeroEscrito LeerComoExportacion(std::string_view texto, std::string_view separadorDecimal);

// An exact sum of values in thousandths, as the export writes them: a running total that rows
// can be added to and taken from any number of times without drifting. Each value is below
// 10^18 in magnitude (kCifrasCampoNumero digits).
class SumaMilesimas {
  public:
    void Sumar(std::int64_t milesimas);
    void Restar(std::int64_t milesimas);
    bool operator==(const SumaMilesimas&) const = default;
    // In the goods line's form: a point, three decimals, a "-" before negative sums
    // ("1218.250", "0.000").
    std::string Texto() const;
    // Nearest double, for a window that formats it its own way.
    double Valor() const;

  private:
    void Normalizar();
    // The sum is alto * 10^18 + bajo, with |bajo| < 10^18.
    std::int64_t alto_ = 0;
    std::int64_t bajo_ = 0;
};

}  // namespace manifiesto
