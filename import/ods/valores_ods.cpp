/*
 * Turns OpenDocument duration text into a signed number of days, and recognises cell texts that
 * are error values. The duration is consumed from the front: each component that matches is cut
 * off the view, so what remains is what the next step sees. Both functions keep no state and
 * report a mismatch through their result, not by throwing.
 */
#include "import/ods/valores_ods.h"

#include <array>
#include <cmath>

namespace manifiesto::ods {

namespace {

// The digits (and a fraction, where `fraccion`) before a designator letter; false when there are
// none or the letter is not `letra`.
bool Componente(std::string_view& t, char letra, bool fraccion, double& valor) {
    std::size_t i = 0;
    double v = 0;
    // At most 12 digits are taken; a thirteenth is then found where the letter should be, and the
    // component is refused.
    while (i < t.size() && t[i] >= '0' && t[i] <= '9' && i < 12)
        v = v * 10 + (t[i++] - '0');
    if (i == 0)
        return false;
    if (fraccion && i < t.size() && (t[i] == '.' || t[i] == ',')) {
        double escala = 0.1;
        for (++i; i < t.size() && t[i] >= '0' && t[i] <= '9'; ++i, escala /= 10)
            v += (t[i] - '0') * escala;
    }
    if (i >= t.size() || t[i] != letra)
        return false;
    t.remove_prefix(i + 1);
    valor = v;
    return true;
}

// An optional component: taken when the digits ahead end in `letra`, left alone otherwise.
bool Opcional(std::string_view& t, char letra, bool fraccion, double& valor) {
    std::string_view prueba = t;
    if (!Componente(prueba, letra, fraccion, valor))
        return false;
    t = prueba;
    return true;
}

}  // namespace

std::optional<double> DiasDeDuracion(std::string_view t) {
    const bool negativo = !t.empty() && t.front() == '-';
    if (negativo)
        t.remove_prefix(1);
    if (t.empty() || t.front() != 'P')
        return std::nullopt;
    t.remove_prefix(1);
    double anios = 0, meses = 0, dias = 0, horas = 0, minutos = 0, segundos = 0;
    // Order decides what an M means: before the T it is months, after it minutes, so "P1M" is
    // refused below while "PT1M" is a minute.
    bool alguno = Opcional(t, 'Y', false, anios);
    alguno |= Opcional(t, 'M', false, meses);
    alguno |= Opcional(t, 'D', false, dias);
    if (anios != 0 || meses != 0)
        return std::nullopt;
    if (!t.empty()) {
        if (t.front() != 'T')
            return std::nullopt;
        t.remove_prefix(1);
        bool hora = Opcional(t, 'H', false, horas);
        hora |= Opcional(t, 'M', false, minutos);
        hora |= Opcional(t, 'S', true, segundos);
        // A T needs at least one component after it, and nothing may be left over: "PT" and
        // "PT5M3H" both fail.
        if (!hora || !t.empty())
            return std::nullopt;
        alguno = true;
    }
    if (!alguno)
        return std::nullopt;
    // Components have no upper limit, so "PT36H" gives 1.5; "PT10H30M" gives 37800 / 86400 =
    // 0.4375.
    const double total = dias + (horas * 3600 + minutos * 60 + segundos) / 86400.0;
    if (!std::isfinite(total))
        return std::nullopt;
    return negativo ? -total : total;
}

bool EsTextoDeError(std::string_view texto) {
    static constexpr std::array<std::string_view, 7> kErrores = {
        "#NULL!", "#DIV/0!", "#VALUE!", "#REF!", "#NAME?", "#NUM!", "#N/A"};
    for (const std::string_view e : kErrores) {
        if (texto == e)
            return true;
    }
    // The size is tested first, which keeps the indexes 4 to 6 in range.
    return texto.size() == 7 && texto.starts_with("Err:") && texto[4] >= '0' && texto[4] <= '9' &&
           texto[5] >= '0' && texto[5] <= '9' && texto[6] >= '0' && texto[6] <= '9';
}

}  // namespace manifiesto::ods
