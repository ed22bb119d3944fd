#include "import/texto_numero.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace manifiesto {

std::string TextoDeNumero(double numero, std::string_view separadorDecimal) {
    if (std::isnan(numero))
        return "NaN";
    if (std::isinf(numero))
        return numero < 0 ? "-1.#INF" : "1.#INF";

    // d.dddddddddddddde[+-]x: the 15 significant digits, rounded once, and the exponent.
    // to_chars ignores the process locale, unlike the C library's printf.
    char cientifico[40];
    const auto fin = std::to_chars(cientifico, cientifico + sizeof cientifico, numero,
                                   std::chars_format::scientific, 14)
                         .ptr;
    const bool negativo = cientifico[0] == '-';
    std::string digitos;
    const char* p = cientifico + (negativo ? 1 : 0);
    for (; *p != 'e'; ++p) {
        if (*p != '.')
            digitos.push_back(*p);
    }
    int exponente = 0;
    std::from_chars(p + (p[1] == '+' ? 2 : 1), fin, exponente);
    while (digitos.size() > 1 && digitos.back() == '0')
        digitos.pop_back();
    if (digitos == "0")
        return "0";  // negative zero included

    std::string texto = negativo ? "-" : "";
    const int cantidad = static_cast<int>(digitos.size());
    const int decimalesPlanos = cantidad - 1 - exponente;
    if (exponente >= 15 || decimalesPlanos > 15) {
        texto += digitos[0];
        if (cantidad > 1) {
            texto += separadorDecimal;
            texto.append(digitos, 1, std::string::npos);
        }
        char cola[16];
        std::snprintf(cola, sizeof cola, "E%c%02d", exponente < 0 ? '-' : '+', std::abs(exponente));
        return texto + cola;
    }
    if (exponente < 0) {
        texto += '0';
        texto += separadorDecimal;
        texto.append(static_cast<std::size_t>(-exponente - 1), '0');
        return texto + digitos;
    }
    const auto enteros = static_cast<std::size_t>(exponente + 1);
    if (digitos.size() <= enteros) {
        texto += digitos;
        texto.append(enteros - digitos.size(), '0');
        return texto;
    }
    texto.append(digitos, 0, enteros);
    texto += separadorDecimal;
    texto.append(digitos, enteros, std::string::npos);
    return texto;
}

}  // namespace manifiesto
