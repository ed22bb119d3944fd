/*
 * Turns a written quantity into the export's own text and, when that text is fixed point within
 * the digit limit, into whole thousandths, which SumaMilesimas totals in integers. Each Sumar or
 * Restar ends in Normalizar, which leaves a given sum only one pair of parts; the defaulted
 * comparison and Texto both rely on that.
 */
#include "revision/numero_escrito.h"

#include <string>

#include "export/numero_exportacion.h"

namespace manifiesto {
namespace {

constexpr std::int64_t kBase = 1'000'000'000'000'000'000;  // 10^18

// The thousandths of a fixed-point text of the goods line ("-12.500"), or false when it is in
// another form or has more digits than the field.
bool Milesimas(const std::string& texto, std::int64_t& milesimas) {
    std::size_t i = 0;
    const bool negativo = !texto.empty() && texto[0] == '-';
    if (negativo)
        ++i;
    std::int64_t valor = 0;
    int cifras = 0;
    bool punto = false;
    for (; i < texto.size(); ++i) {
        const char c = texto[i];
        // The point is skipped without counting as a digit, so with the writer's three decimals
        // "-12.500" gives -12500.
        if (c == '.' && !punto) {
            punto = true;
            continue;
        }
        if (c < '0' || c > '9')
            return false;  // exponent form, "+Inf", "-Inf"
        // Leading zeros count too. The limit also keeps valor below 10^18, as the sum requires.
        if (++cifras > kCifrasCampoNumero)
            return false;
        valor = valor * 10 + (c - '0');
    }
    if (!punto || cifras == 0)
        return false;
    milesimas = negativo ? -valor : valor;
    return true;
}

}  // namespace

NumeroEscrito LeerComoExportacion(std::string_view texto, std::string_view separadorDecimal) {
    const auto valor = LeerNumero(texto, separadorDecimal);
    if (!valor)
        return {};
    NumeroEscrito numero;
    numero.texto = EscribirNumero(*valor);
    numero.estado = Milesimas(numero.texto, numero.milesimas) ? NumeroEscrito::Estado::EnCampo
                                                              : NumeroEscrito::Estado::FueraDeCampo;
    return numero;
}

void SumaMilesimas::Sumar(std::int64_t milesimas) {
    bajo_ += milesimas;  // both below 10^18 in magnitude: no overflow
    Normalizar();
}

void SumaMilesimas::Restar(std::int64_t milesimas) {
    bajo_ -= milesimas;
    Normalizar();
}

void SumaMilesimas::Normalizar() {
    // One step is enough, since two magnitudes below 10^18 add up to less than twice the base.
    if (bajo_ >= kBase) {
        bajo_ -= kBase;
        ++alto_;
    } else if (bajo_ <= -kBase) {
        bajo_ += kBase;
        --alto_;
    }
    // One sign for both parts, so the text is the two parts side by side.
    if (alto_ > 0 && bajo_ < 0) {
        // Taking 5 from exactly 10^18 leaves parts 1 and -5, which become 0 and 10^18 - 5.
        bajo_ += kBase;
        --alto_;
    } else if (alto_ < 0 && bajo_ > 0) {
        bajo_ -= kBase;
        ++alto_;
    }
}

std::string SumaMilesimas::Texto() const {
    const bool negativo = alto_ < 0 || bajo_ < 0;
    std::string cifras;
    if (alto_ != 0) {
        cifras = std::to_string(alto_ < 0 ? -alto_ : alto_);
        const std::string resto = std::to_string(bajo_ < 0 ? -bajo_ : bajo_);
        // The low part must fill its 18 places: parts 1 and 5 give "1", seventeen zeros and "5".
        cifras.append(18 - resto.size(), '0');
        cifras += resto;
    } else {
        cifras = std::to_string(bajo_ < 0 ? -bajo_ : bajo_);
    }
    // Leaves a digit before the point: 5 becomes "0005" and then "0.005".
    if (cifras.size() < 4)
        cifras.insert(0, 4 - cifras.size(), '0');
    cifras.insert(cifras.size() - 3, 1, '.');
    return negativo ? "-" + cifras : cifras;
}

double SumaMilesimas::Valor() const {
    return (static_cast<double>(alto_) * static_cast<double>(kBase) + static_cast<double>(bajo_)) /
           1000.0;
}

}  // namespace manifiesto
