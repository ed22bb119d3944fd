/*
 * Reads flight dates from typed or command-line text and writes them back as text. The typed path
 * runs a cursor over the text to collect three numbers, lets the pattern decide which is day,
 * month and year, and widens a short year. Both reading paths end in the same calendar check, so a
 * date comes back only when it exists. The writing side uses the same pattern rule as the reading
 * side, which keeps the two in agreement about the order.
 */
#include "export/fecha_vuelo.h"

#include <array>
#include <cstdio>

namespace manifiesto {
namespace {

enum class Orden { DiaMesAnio, MesDiaAnio, AnioMesDia };

// Only the first letter that matches decides, so "dd/MM/yyyy" stops at its first d and gives day,
// month, year. Separators and other characters are passed over, and a pattern with none of the
// letters, an empty one included, falls back to month first.
Orden OrdenDelPatron(std::string_view patron) {
    for (const char c : patron) {
        switch (c) {
            case 'd':
            case 'D':
                return Orden::DiaMesAnio;
            case 'm':
            case 'M':
                return Orden::MesDiaAnio;
            case 'y':
            case 'Y':
            case 'e':
            case 'E':
                return Orden::AnioMesDia;
            default:
                break;
        }
    }
    return Orden::MesDiaAnio;
}

// The digit count is kept beside the value because "05" and "0005" have the same value but are
// different years to ConvertirFecha.
struct Numero {
    int valor = 0;
    int cifras = 0;
};

// A cursor that moves forward over the text. It holds views only, so the text and the separator
// must outlive it.
class Lector {
  public:
    Lector(std::string_view texto, std::string_view separador)
        : texto_(texto), separador_(separador) {}

    void SaltarBlancos() {
        while (i_ < texto_.size() && texto_[i_] == ' ')
            ++i_;
    }
    // Gives nothing when no digit follows the blanks. The limit of nine digits also keeps the
    // value within an int: the largest is 999999999.
    std::optional<Numero> LeerNumero() {
        SaltarBlancos();
        Numero numero;
        while (i_ < texto_.size() && texto_[i_] >= '0' && texto_[i_] <= '9') {
            // More digits than any date part needs cannot be a valid date.
            if (++numero.cifras > 9)
                return std::nullopt;
            numero.valor = numero.valor * 10 + (texto_[i_++] - '0');
        }
        if (numero.cifras == 0)
            return std::nullopt;
        return numero;
    }
    bool LeerSeparador() {
        SaltarBlancos();
        // An empty separator never matches, since otherwise it would be found at every position
        // without moving the cursor.
        if (separador_.empty() || texto_.substr(i_, separador_.size()) != separador_)
            return false;
        i_ += separador_.size();
        return true;
    }
    bool AlFinal() const { return i_ == texto_.size(); }

  private:
    std::string_view texto_;
    std::string_view separador_;
    std::size_t i_ = 0;
};

bool EsBisiesto(int anio) {
    return (anio % 4 == 0 && anio % 100 != 0) || anio % 400 == 0;
}

// The month must be 1 to 12, as it indexes the table; Validar checks it before calling.
int DiasDelMes(int anio, int mes) {
    static constexpr std::array<int, 12> kDias{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return mes == 2 && EsBisiesto(anio) ? 29 : kDias[static_cast<std::size_t>(mes - 1)];
}

// The month is checked before the day because the day's upper limit depends on it: 29 February
// passes for 2024 and for 2000 but not for 1900.
std::optional<FechaVuelo> Validar(int anio, int mes, int dia) {
    if (anio < 1 || anio > 9999 || mes < 1 || mes > 12)
        return std::nullopt;
    if (dia < 1 || dia > DiasDelMes(anio, mes))
        return std::nullopt;
    return FechaVuelo{anio, mes, dia};
}

// Pads with zeros up to the width but never cuts: 7 at width 2 gives "07", while 12345 at width 4
// keeps its five digits.
std::string Cifras(int valor, int ancho) {
    char texto[16];
    std::snprintf(texto, sizeof texto, "%0*d", ancho, valor);
    return texto;
}

}  // namespace

std::optional<FechaVuelo> ConvertirFecha(std::string_view texto,
                                         const ConfiguracionRegional& regional, int anioActual) {
    Lector lector(texto, regional.separadorFecha);
    std::array<Numero, 3> partes;
    for (std::size_t i = 0; i < partes.size(); ++i) {
        if (i > 0 && !lector.LeerSeparador())
            return std::nullopt;
        const auto numero = lector.LeerNumero();
        if (!numero)
            return std::nullopt;
        partes[i] = *numero;
    }
    // The result is ignored because the closing separator is optional: with "." both "5.3.2024"
    // and "5.3.2024." pass. A second one stays unread and fails the end check.
    lector.LeerSeparador();
    lector.SaltarBlancos();
    if (!lector.AlFinal())
        return std::nullopt;

    Numero dia, mes, anio;
    switch (OrdenDelPatron(regional.patronFechaCorta)) {
        case Orden::DiaMesAnio:
            dia = partes[0];
            mes = partes[1];
            anio = partes[2];
            break;
        case Orden::MesDiaAnio:
            mes = partes[0];
            dia = partes[1];
            anio = partes[2];
            break;
        case Orden::AnioMesDia:
            anio = partes[0];
            mes = partes[1];
            dia = partes[2];
            break;
    }
    // Typed digits count here, not the value, so "0005" stays the year 5. With anioActual 2024 the
    // window starts at 1974: 80 becomes 1980, while 30 first gives 1930, falls before the start
    // and becomes 2030.
    if (anio.cifras <= 2) {
        const int inicio = anioActual - 50;
        int completo = inicio - inicio % 100 + anio.valor;
        if (completo < inicio)
            completo += 100;
        anio.valor = completo;
    }
    return Validar(anio.valor, mes.valor, dia.valor);
}

std::optional<FechaVuelo> ConvertirFechaIso(std::string_view texto) {
    // The exact length is checked first, so the fixed positions read below exist.
    if (texto.size() != 10 || texto[4] != '-' || texto[7] != '-')
        return std::nullopt;
    int partes[3] = {0, 0, 0};
    const std::size_t inicio[3] = {0, 5, 8};
    const std::size_t largo[3] = {4, 2, 2};
    for (int p = 0; p < 3; ++p) {
        for (std::size_t i = inicio[p]; i < inicio[p] + largo[p]; ++i) {
            if (texto[i] < '0' || texto[i] > '9')
                return std::nullopt;
            partes[p] = partes[p] * 10 + (texto[i] - '0');
        }
    }
    return Validar(partes[0], partes[1], partes[2]);
}

std::string TextoFechaRegional(const FechaVuelo& fecha, const ConfiguracionRegional& regional) {
    const std::string& s = regional.separadorFecha;
    const std::string d = Cifras(fecha.dia, 2), m = Cifras(fecha.mes, 2), a = Cifras(fecha.anio, 4);
    switch (OrdenDelPatron(regional.patronFechaCorta)) {
        case Orden::DiaMesAnio:
            return d + s + m + s + a;
        case Orden::AnioMesDia:
            return a + s + m + s + d;
        case Orden::MesDiaAnio:
            break;
    }
    // Month first is written after the switch, so that every path returns a value.
    return m + s + d + s + a;
}

std::string TextoFechaArchivo(const FechaVuelo& fecha) {
    return Cifras(fecha.anio, 4) + Cifras(fecha.mes, 2) + Cifras(fecha.dia, 2);
}

}  // namespace manifiesto
