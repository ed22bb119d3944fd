#include "export/numero_exportacion.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <system_error>

#include "base/texto.h"

namespace manifiesto {
namespace {

bool EsDigito(char c) {
    return c >= '0' && c <= '9';
}

std::string Digitos(std::string_view texto, std::size_t& i) {
    const std::size_t inicio = i;
    while (i < texto.size() && EsDigito(texto[i]))
        ++i;
    return std::string(texto.substr(inicio, i - inicio));
}

// Beyond the range of a double: the decimal exponent of the leading digit tells an overflow
// (infinity) from an underflow (zero).
double FueraDeRango(bool negativo, const std::string& entera, const std::string& fraccion,
                    long long exponente) {
    const std::string todos = entera + fraccion;
    const auto primero = todos.find_first_not_of('0');
    if (primero == std::string::npos)
        return negativo ? -0.0 : 0.0;
    const long long decimal =
        static_cast<long long>(entera.size()) - 1 - static_cast<long long>(primero) + exponente;
    const double valor = decimal > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    return negativo ? -valor : valor;
}

struct Expansion {
    std::array<char, 18> digitos;  // 18 significant digits, the first one not zero
    int exponente = 0;             // of the first digit
};

// The value's decimal expansion to 18 significant digits, correctly rounded.
Expansion Expandir(double magnitud) {
    char texto[64];
    const auto resultado =
        std::to_chars(texto, texto + sizeof texto, magnitud, std::chars_format::scientific, 17);
    Expansion expansion{};
    std::size_t n = 0;
    const char* p = texto;
    for (; *p != 'e'; ++p)
        if (EsDigito(*p))
            expansion.digitos[n++] = *p;
    ++p;
    if (*p == '+')
        ++p;
    std::from_chars(p, resultado.ptr, expansion.exponente);
    return expansion;
}

// Adds one to the digits in [inicio, fin); true when it carried out of the first one, which
// is left at '0'.
bool Incrementar(char* inicio, char* fin) {
    while (fin != inicio) {
        --fin;
        if (*fin != '9') {
            ++*fin;
            return false;
        }
        *fin = '0';
    }
    return true;
}

void AgregarExponente(std::string& destino, bool negativo, const Expansion& expansion) {
    std::array<char, 7> digitos;
    std::copy_n(expansion.digitos.begin(), 7, digitos.begin());
    int exponente = expansion.exponente;
    if (expansion.digitos[7] >= '5' && Incrementar(digitos.data(), digitos.data() + 7)) {
        digitos[0] = '1';  // 9999999 became 1000000
        ++exponente;
    }
    char texto[32];
    std::snprintf(texto, sizeof texto, "%s%c.%.6sE%c%04d", negativo ? "-" : "", digitos[0],
                  digitos.data() + 1, exponente < 0 ? '-' : '+', std::abs(exponente));
    destino += texto;
}

void AgregarFijo(std::string& destino, bool negativo, const Expansion& expansion) {
    // The digits from the leading one down to the thousandths, behind a spare place for a carry:
    // the value is that whole number of thousandths.
    constexpr int kSignificativas = 18;
    std::array<char, 64> milesimas;
    char* inicio = milesimas.data() + 1;
    const int cifras = expansion.exponente + 4;
    int largo = 0;
    if (cifras >= kSignificativas) {
        std::copy_n(expansion.digitos.begin(), kSignificativas, inicio);
        std::fill(inicio + kSignificativas, inicio + cifras, '0');
        largo = cifras;
    } else if (cifras <= 0) {
        inicio[0] = cifras == 0 && expansion.digitos[0] >= '5' ? '1' : '0';
        largo = 1;
    } else {
        std::copy_n(expansion.digitos.begin(), cifras, inicio);
        largo = cifras;
        if (expansion.digitos[static_cast<std::size_t>(cifras)] >= '5' &&
            Incrementar(inicio, inicio + largo)) {
            *--inicio = '1';
            ++largo;
        }
    }
    if (negativo)
        destino += '-';
    if (largo <= 3) {
        destino += "0.";
        destino.append(static_cast<std::size_t>(3 - largo), '0');
        destino.append(inicio, static_cast<std::size_t>(largo));
    } else {
        destino.append(inicio, static_cast<std::size_t>(largo - 3));
        destino += '.';
        destino.append(inicio + largo - 3, 3);
    }
}

// A sign, then up to 15 digits with a point among them or after them (nearly every count and
// weight): the digits as a whole number and the power of ten are both exact doubles, so one
// division gives the correctly rounded value, the one from_chars gives.
std::optional<double> LecturaSimple(std::string_view texto) {
    static constexpr double kPotencias[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                            1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    std::size_t i = texto[0] == '-' ? 1 : 0;
    std::uint64_t mantisa = 0;
    int cifras = 0;
    int decimales = 0;
    bool punto = false;
    for (; i < texto.size(); ++i) {
        const char c = texto[i];
        if (EsDigito(c)) {
            if (++cifras > 15)
                return std::nullopt;
            mantisa = mantisa * 10 + static_cast<std::uint64_t>(c - '0');
            decimales += punto ? 1 : 0;
        } else if (c == '.' && !punto) {
            punto = true;
        } else {
            return std::nullopt;
        }
    }
    if (cifras == 0)
        return std::nullopt;
    const double valor = static_cast<double>(mantisa) / kPotencias[decimales];
    return texto[0] == '-' ? -valor : valor;
}

std::optional<double> LecturaDirecta(std::string_view texto) {
    const std::size_t inicio = texto[0] == '-' ? 1 : 0;
    if (inicio >= texto.size() || !(EsDigito(texto[inicio]) || texto[inicio] == '.'))
        return std::nullopt;  // not "inf" nor "nan", which from_chars also takes
    double valor = 0;
    const auto resultado = std::from_chars(texto.data(), texto.data() + texto.size(), valor);
    if (resultado.ec != std::errc{} || resultado.ptr != texto.data() + texto.size())
        return std::nullopt;
    return valor;
}

// Most weights and counts are whole thousandths well inside 18 digits: their expansion ends in
// zeros or nines after the third decimal, either of which rounds to those thousandths.
bool AgregarMilesimasExactas(std::string& destino, bool negativo, double magnitud) {
    const double milesimas = magnitud * 1000;
    if (!(milesimas < 1e15) || milesimas != std::trunc(milesimas))
        return false;
    char texto[24];
    const auto fin =
        std::to_chars(texto, texto + sizeof texto, static_cast<long long>(milesimas)).ptr;
    const auto largo = static_cast<std::size_t>(fin - texto);
    if (negativo)
        destino += '-';
    if (largo <= 3) {
        destino += "0.";
        destino.append(3 - largo, '0');
        destino.append(texto, largo);
    } else {
        destino.append(texto, largo - 3);
        destino += '.';
        destino.append(fin - 3, 3);
    }
    return true;
}

// The thousandths nearest to a magnitude from 1e-35 up to 1e11, when it lies well away from
// a half: the rule's 18-digit expansion is then within 1e-4 thousandths of the magnitude, and
// the product computed here within 0.02, so both round to the same whole number. Nothing
// near a half, where the expansion decides.
bool MilesimasCercanas(double magnitud, std::uint64_t& milesimas) {
    if (!(magnitud >= 1e-35 && magnitud < 1e11))
        return false;
    const double producto = magnitud * 1000;
    const double entero = std::floor(producto + 0.5);
    if (std::fabs(producto - entero) > 0.25)
        return false;
    milesimas = static_cast<std::uint64_t>(entero);
    return true;
}

// The number of decimal digits of a whole number: its bit width times log10(2) is right or
// one short. Without a loop, whose end a processor cannot foresee for numbers of varying
// length.
int Cifras(std::uint64_t numero) {
    static constexpr std::uint64_t kPotencias[] = {1ULL,
                                                   10ULL,
                                                   100ULL,
                                                   1000ULL,
                                                   10000ULL,
                                                   100000ULL,
                                                   1000000ULL,
                                                   10000000ULL,
                                                   100000000ULL,
                                                   1000000000ULL,
                                                   10000000000ULL,
                                                   100000000000ULL,
                                                   1000000000000ULL,
                                                   10000000000000ULL,
                                                   100000000000000ULL,
                                                   1000000000000000ULL,
                                                   10000000000000000ULL,
                                                   100000000000000000ULL,
                                                   1000000000000000000ULL,
                                                   10000000000000000000ULL};
    // Or 1: zero has one digit, and no power of ten lies between an even number and the next.
    const std::uint64_t impar = numero | 1;
    const int aproximado = static_cast<int>(std::bit_width(impar) * 1233) >> 12;
    return aproximado + (impar >= kPotencias[aproximado] ? 1 : 0);
}

// Whole thousandths with three decimals, the sign before them; each digit is written at its
// place in the text once its count is known.
char* EscribirMilesimas(char* destino, bool negativo, std::uint64_t milesimas) {
    *destino = '-';
    destino += negativo ? 1 : 0;
    std::uint64_t entera = milesimas / 1000;
    const auto fraccion = static_cast<unsigned>(milesimas % 1000);
    char* p = destino + Cifras(entera);
    char* const fin = p;
    do {
        *--p = static_cast<char>('0' + entera % 10);
        entera /= 10;
    } while (p != destino);
    fin[0] = '.';
    fin[1] = static_cast<char>('0' + fraccion / 100);
    fin[2] = static_cast<char>('0' + fraccion / 10 % 10);
    fin[3] = static_cast<char>('0' + fraccion % 10);
    return fin + 4;
}

}  // namespace

std::optional<double> LeerNumero(std::string_view textoOriginal,
                                 std::string_view separadorDecimal) {
    const std::string_view recortado = Recortada(textoOriginal);
    if (recortado.empty())
        return 0.0;
    if (const auto simple = LecturaSimple(recortado))
        return simple;
    // The usual text (digits, a point, an exponent) is what from_chars reads whole; what it
    // reads whole is also in the form above, and reads to the same value.
    if (const auto directo = LecturaDirecta(recortado))
        return directo;
    const std::string texto(recortado);
    std::size_t i = 0;
    bool negativo = false;
    if (texto[i] == '+' || texto[i] == '-')
        negativo = texto[i++] == '-';
    std::string entera = Digitos(texto, i);
    std::string fraccion;
    bool marca = false;
    if (i < texto.size() && texto[i] == '.') {
        marca = true;
        ++i;
    } else if (!separadorDecimal.empty() &&
               texto.compare(i, separadorDecimal.size(), separadorDecimal) == 0) {
        marca = true;
        i += separadorDecimal.size();
    }
    if (marca)
        fraccion = Digitos(texto, i);
    if (entera.empty() && !marca)
        return std::nullopt;
    std::string exponente = "0";
    bool exponenteNegativo = false;
    if (i < texto.size() && (texto[i] == 'e' || texto[i] == 'E')) {
        ++i;
        if (i < texto.size() && (texto[i] == '+' || texto[i] == '-'))
            exponenteNegativo = texto[i++] == '-';
        exponente = Digitos(texto, i);
        if (exponente.empty())
            return std::nullopt;
    }
    if (i != texto.size())
        return std::nullopt;

    std::string normal;
    normal.reserve(entera.size() + fraccion.size() + exponente.size() + 6);
    if (negativo)
        normal += '-';
    normal += entera.empty() ? std::string_view("0") : std::string_view(entera);
    normal += '.';
    normal += fraccion.empty() ? std::string_view("0") : std::string_view(fraccion);
    normal += 'e';
    if (exponenteNegativo)
        normal += '-';
    normal += exponente;
    double valor = 0;
    const auto resultado = std::from_chars(normal.data(), normal.data() + normal.size(), valor);
    if (resultado.ec == std::errc::result_out_of_range) {
        long long magnitud = 0;
        for (const char c : exponente) {
            magnitud = magnitud * 10 + (c - '0');
            if (magnitud > 1'000'000'000)
                break;
        }
        return FueraDeRango(negativo, entera, fraccion, exponenteNegativo ? -magnitud : magnitud);
    }
    if (resultado.ec != std::errc{} || resultado.ptr != normal.data() + normal.size())
        return std::nullopt;
    return valor;
}

char* EscribirNumero(char* destino, double valor) {
    std::uint64_t milesimas = 0;
    if (MilesimasCercanas(std::fabs(valor), milesimas))
        return EscribirMilesimas(destino, std::signbit(valor), milesimas);
    std::string texto;
    AgregarNumero(texto, valor);
    std::memcpy(destino, texto.data(), texto.size());
    return destino + texto.size();
}

void AgregarNumero(std::string& destino, double valor) {
    if (std::isnan(valor)) {
        destino += "NAN";
    } else if (std::isinf(valor)) {
        destino += valor < 0 ? "-Inf" : "+Inf";
    } else if (valor == 0) {
        destino += "0.000";
    } else {
        const bool negativo = std::signbit(valor);
        const double magnitud = std::fabs(valor);
        if (AgregarMilesimasExactas(destino, negativo, magnitud))
            return;
        const Expansion expansion = Expandir(magnitud);
        if (magnitud >= 0x1p119 || magnitud < 1e-35) {
            AgregarExponente(destino, negativo, expansion);
        } else {
            AgregarFijo(destino, negativo, expansion);
        }
    }
}

char* detalle::EscribirNumeroLeyendo(char* destino, std::string_view texto,
                                     std::string_view separadorDecimal) {
    const auto valor = LeerNumero(texto, separadorDecimal);
    return valor ? EscribirNumero(destino, *valor) : nullptr;
}

std::string EscribirNumero(double valor) {
    std::string texto;
    AgregarNumero(texto, valor);
    return texto;
}

}  // namespace manifiesto
