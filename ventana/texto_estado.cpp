/*
 * Builds the status line from the row count, the totals of the marked rows and the last result.
 * Numbers are turned into digit text first, then grouped from the right, with any sign kept aside
 * until the end. Each section appears only when it has something to say, so the punctuation
 * between sections is added along with the section that needs it.
 */
#include "ventana/texto_estado.h"

namespace manifiesto {
namespace {

// Thousands are grouped with whichever of "." and "," is not the decimal separator, so counts and
// quantities on one line read the same way.
char SeparadorMiles(std::string_view separadorDecimal) {
    return separadorDecimal == "," ? '.' : ',';
}

// Expects bare digits, since a sign would be counted as one. A separator goes in wherever a
// multiple of three digits remains: "1234567" is split before the 2 and the 5. The test on i keeps
// "120" from starting with one.
std::string Agrupar(std::string_view digitos, char separador) {
    std::string agrupado;
    for (std::size_t i = 0; i < digitos.size(); ++i) {
        if (i > 0 && (digitos.size() - i) % 3 == 0)
            agrupado += separador;
        agrupado += digitos[i];
    }
    return agrupado;
}

// A sum in the goods line's form ("-1218.250") as the user reads numbers: grouped, with the
// regional decimal separator and without trailing zeros.
std::string Cantidad(const SumaMilesimas& suma, std::string_view separadorDecimal) {
    std::string texto = suma.Texto();
    std::string signo;
    if (!texto.empty() && texto.front() == '-') {
        signo = "-";
        texto.erase(0, 1);
    }
    const std::size_t punto = texto.find('.');
    std::string decimales = punto == std::string::npos ? "" : texto.substr(punto + 1);
    while (!decimales.empty() && decimales.back() == '0')
        decimales.pop_back();
    // Without a point, `punto` is npos and substr takes the whole text.
    std::string resultado =
        signo + Agrupar(texto.substr(0, punto), SeparadorMiles(separadorDecimal));
    if (!decimales.empty())
        resultado += std::string(separadorDecimal) + decimales;
    return resultado;
}

}  // namespace

std::string EnteroAgrupado(long long valor, std::string_view separadorDecimal) {
    const std::string digitos = std::to_string(valor < 0 ? -valor : valor);
    return (valor < 0 ? "-" : "") + Agrupar(digitos, SeparadorMiles(separadorDecimal));
}

std::string TextoEstado(int guias, const TotalesRevision& totales,
                        std::string_view separadorDecimal, std::string_view resultado) {
    std::string texto;
    if (guias > 0) {
        texto = EnteroAgrupado(guias, separadorDecimal) + (guias == 1 ? " guía, " : " guías, ") +
                EnteroAgrupado(totales.guias, separadorDecimal) +
                (totales.guias == 1 ? " marcada" : " marcadas");
        if (totales.guias > 0) {
            const std::string bultos = Cantidad(totales.bultos, separadorDecimal);
            // The singular is chosen on the formatted text, so a sum of "1.000" counts as one,
            // whereas 1.5 takes the plural.
            texto += ": " + bultos + (bultos == "1" ? " bulto, " : " bultos, ") +
                     Cantidad(totales.kilos, separadorDecimal) + " kg";
        }
        if (totales.filasConAvisos > 0)
            texto +=
                "; " + EnteroAgrupado(totales.filasConAvisos, separadorDecimal) + " con avisos";
    }
    // With an empty list the result stands alone, without the leading dot.
    if (!resultado.empty())
        texto += (texto.empty() ? "" : " · ") + std::string(resultado);
    return texto;
}

}  // namespace manifiesto
