#include "export/numero_exportacion.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <system_error>

#include "config/texto.h"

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
    std::string digitos;  // 18 significant digits, the first one not zero
    int exponente = 0;    // of the first digit
};

// The value's decimal expansion to 18 significant digits, correctly rounded.
Expansion Expandir(double magnitud) {
    char texto[64];
    const auto resultado =
        std::to_chars(texto, texto + sizeof texto, magnitud, std::chars_format::scientific, 17);
    const std::string_view escrito(texto, static_cast<std::size_t>(resultado.ptr - texto));
    Expansion expansion;
    const auto e = escrito.find('e');
    for (std::size_t i = 0; i < e; ++i)
        if (EsDigito(escrito[i]))
            expansion.digitos += escrito[i];
    std::from_chars(escrito.data() + e + (escrito[e + 1] == '+' ? 2 : 1),
                    escrito.data() + escrito.size(), expansion.exponente);
    return expansion;
}

// Adds one to a digit string; true when it grew by a digit.
bool Incrementar(std::string& digitos) {
    for (auto i = digitos.size(); i-- > 0;) {
        if (digitos[i] != '9') {
            ++digitos[i];
            return false;
        }
        digitos[i] = '0';
    }
    digitos.insert(digitos.begin(), '1');
    return true;
}

std::string FormaExponente(bool negativo, const Expansion& expansion) {
    std::string digitos = expansion.digitos.substr(0, 7);
    int exponente = expansion.exponente;
    if (expansion.digitos[7] >= '5' && Incrementar(digitos)) {
        digitos.pop_back();
        ++exponente;
    }
    std::string texto = negativo ? "-" : "";
    texto += digitos[0];
    texto += '.';
    texto += digitos.substr(1);
    texto += 'E';
    texto += exponente < 0 ? '-' : '+';
    const std::string cifras = std::to_string(std::abs(exponente));
    texto += std::string(cifras.size() < 4 ? 4 - cifras.size() : 0, '0') + cifras;
    return texto;
}

std::string FormaFija(bool negativo, const Expansion& expansion) {
    // Digits from the leading one down to the thousandths; the value is milesimas / 1000.
    const int cifras = expansion.exponente + 4;
    const int significativas = static_cast<int>(expansion.digitos.size());
    std::string milesimas;
    if (cifras >= significativas) {
        milesimas =
            expansion.digitos + std::string(static_cast<std::size_t>(cifras - significativas), '0');
    } else if (cifras <= 0) {
        milesimas = cifras == 0 && expansion.digitos[0] >= '5' ? "1" : "0";
    } else {
        milesimas = expansion.digitos.substr(0, static_cast<std::size_t>(cifras));
        if (expansion.digitos[static_cast<std::size_t>(cifras)] >= '5')
            Incrementar(milesimas);
    }
    if (milesimas.size() < 4)
        milesimas.insert(0, 4 - milesimas.size(), '0');
    milesimas.insert(milesimas.size() - 3, 1, '.');
    return negativo ? "-" + milesimas : milesimas;
}

}  // namespace

std::optional<double> LeerNumero(std::string_view textoOriginal,
                                 std::string_view separadorDecimal) {
    const std::string texto = Recortar(textoOriginal);
    if (texto.empty())
        return 0.0;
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

    const std::string normal = (negativo ? "-" : "") + (entera.empty() ? "0" : entera) + "." +
                               (fraccion.empty() ? "0" : fraccion) + "e" +
                               (exponenteNegativo ? "-" : "") + exponente;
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

std::string EscribirNumero(double valor) {
    if (std::isnan(valor))
        return "NAN";
    if (std::isinf(valor))
        return valor < 0 ? "-Inf" : "+Inf";
    if (valor == 0)
        return "0.000";
    const bool negativo = std::signbit(valor);
    const double magnitud = std::fabs(valor);
    const Expansion expansion = Expandir(magnitud);
    if (magnitud >= 0x1p119 || magnitud < 1e-35)
        return FormaExponente(negativo, expansion);
    return FormaFija(negativo, expansion);
}

}  // namespace manifiesto
