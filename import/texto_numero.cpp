#include "import/texto_numero.h"

#include <charconv>
#include <cmath>
#include <cstdint>

namespace manifiesto {

namespace {

// The significant digits (no trailing zeros, at least one) and the decimal exponent of the
// number rounded once to 15 significant digits. When the shortest digits that read back as the
// number are 15 or fewer they are those same digits (15-digit decimals lie farther apart than
// the number's precision), and the shortest form is much cheaper to find.
int Digitos(double numero, char* digitos, int& cantidad) {
    char cientifico[40];
    const char* fin = std::to_chars(cientifico, cientifico + sizeof cientifico, numero,
                                    std::chars_format::scientific)
                          .ptr;
    const auto separar = [&] {
        cantidad = 0;
        const char* p = cientifico;
        for (; *p != 'e'; ++p) {
            if (*p != '.')
                digitos[cantidad++] = *p;
        }
        int exponente = 0;
        std::from_chars(p + (p[1] == '+' ? 2 : 1), fin, exponente);
        return exponente;
    };
    int exponente = separar();
    if (cantidad > 15) {
        // d.dddddddddddddde[+-]x: the 15 significant digits, rounded once.
        fin = std::to_chars(cientifico, cientifico + sizeof cientifico, numero,
                            std::chars_format::scientific, 14)
                  .ptr;
        exponente = separar();
    }
    while (cantidad > 1 && digitos[cantidad - 1] == '0')
        --cantidad;
    return exponente;
}

// Numbers of a few decimals, as weights and volumes are written: the number is then n / 10^k
// for the fewest places k from 1 to 4 at which that reads back as the number, and those are
// its shortest digits. Below 10^10 the number's precision is finer than 10^-9, so rounding
// number * 10^k finds any such n, and no two decimals of k places read back as the same number.
// False, with nothing written, for anything else.
bool DecimalCorto(double numero, std::string_view separadorDecimal, std::string& resultado) {
    static constexpr std::uint64_t kPotencias[] = {1, 10, 100, 1000, 10000};
    const double absoluto = std::fabs(numero);
    if (!(absoluto < 1e10))
        return false;
    for (int k = 1; k <= 4; ++k) {
        const auto potencia = static_cast<double>(kPotencias[k]);
        const double escalado = std::nearbyint(absoluto * potencia);
        if (escalado / potencia != absoluto)
            continue;
        const auto n = static_cast<std::uint64_t>(escalado);
        // Put together in place, so that a short text takes no allocation.
        char texto[24];
        char* p = texto;
        if (std::signbit(numero))
            *p++ = '-';
        p = std::to_chars(p, p + 12, n / kPotencias[k]).ptr;
        char decimales[4];
        const std::uint64_t fraccion = n % kPotencias[k];
        std::size_t cuantos = 0;
        for (std::uint64_t d = kPotencias[k] / 10; d > 0; d /= 10)
            decimales[cuantos++] = static_cast<char>('0' + fraccion / d % 10);
        resultado.assign(texto, p);
        resultado.append(separadorDecimal);
        resultado.append(decimales, cuantos);
        return true;
    }
    return false;
}

}  // namespace

std::string TextoDeNumero(double numero, std::string_view separadorDecimal) {
    std::string texto;
    TextoDeNumero(numero, separadorDecimal, texto);
    return texto;
}

std::string_view TextoDeNumero(double numero, std::string_view separadorDecimal,
                               std::string& texto) {
    if (std::isnan(numero))
        return texto = "NaN";
    if (std::isinf(numero))
        return texto = numero < 0 ? "-1.#INF" : "1.#INF";
    // Whole numbers of up to 15 digits, the commonest in a manifest, read as they are.
    if (numero == std::trunc(numero) && std::fabs(numero) < 1e15) {
        char entero[24];
        const auto valor = static_cast<std::int64_t>(numero);
        texto.assign(entero, std::to_chars(entero, entero + sizeof entero, valor).ptr);
        return texto;
    }

    if (DecimalCorto(numero, separadorDecimal, texto))
        return texto;

    const bool negativo = std::signbit(numero);
    char digitos[24];
    int cantidad = 0;
    const int exponente = Digitos(std::fabs(numero), digitos, cantidad);
    const std::string_view d(digitos, static_cast<std::size_t>(cantidad));
    if (d == "0")
        return texto = "0";  // negative zero included

    texto.clear();
    if (negativo)
        texto += '-';
    const int decimalesPlanos = cantidad - 1 - exponente;
    if (exponente >= 15 || decimalesPlanos > 15) {
        texto += d[0];
        if (cantidad > 1) {
            texto += separadorDecimal;
            texto.append(d.substr(1));
        }
        texto += 'E';
        texto += exponente < 0 ? '-' : '+';
        const int absoluto = std::abs(exponente);
        if (absoluto < 10)
            texto += '0';
        char cola[8];
        texto.append(cola, std::to_chars(cola, cola + sizeof cola, absoluto).ptr);
        return texto;
    }
    if (exponente < 0) {
        texto += '0';
        texto += separadorDecimal;
        texto.append(static_cast<std::size_t>(-exponente - 1), '0');
        texto.append(d);
        return texto;
    }
    const auto enteros = static_cast<std::size_t>(exponente + 1);
    if (d.size() <= enteros) {
        texto.append(d);
        texto.append(enteros - d.size(), '0');
        return texto;
    }
    texto.append(d.substr(0, enteros));
    texto += separadorDecimal;
    texto.append(d.substr(enteros));
    return texto;
}

}  // namespace manifiesto
