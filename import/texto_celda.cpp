/*
 * Turns a cell's stored value into text, choosing by its type. Numbers and dates go through the
 * regional formatters, while an error value throws because it has no text. NombreCelda writes a
 * cell's address, which ErrorValorCelda puts into its message after the sheet's name.
 */
#include "base/error.h"
#include "config/fecha_regional.h"
#include "import/fecha_serial.h"
#include "import/texto_numero.h"
#include "import/valor_celda.h"

namespace manifiesto {

namespace {

std::string TextoDeFecha(double serial, const ConfiguracionRegional& regional) {
    // A serial that gives no date is written as a plain number instead of failing.
    const auto fecha = FechaDeSerial(serial);
    if (!fecha)
        return TextoDeNumero(serial, regional.separadorDecimal);
    const bool medianoche = fecha->hora == 0 && fecha->minuto == 0 && fecha->segundo == 0;
    // Without a day the time is written alone, even at midnight.
    if (!fecha->tieneDia) {
        return HoraRegional(regional, fecha->hora, fecha->minuto, fecha->segundo);
    }
    std::string texto = FechaCorta(regional, fecha->anio, fecha->mes, fecha->dia);
    if (!medianoche) {
        texto += ' ';
        texto += HoraRegional(regional, fecha->hora, fecha->minuto, fecha->segundo);
    }
    return texto;
}

}  // namespace

std::string TextoDeValor(const ValorCelda& valor, const ConfiguracionRegional& regional) {
    switch (valor.tipo) {
        case ValorCelda::Tipo::Vacio:
            return {};
        case ValorCelda::Tipo::Texto:
            // With no NUL, find gives npos and the whole text is kept.
            return valor.texto.substr(0, valor.texto.find('\0'));
        case ValorCelda::Tipo::Numero:
            return TextoDeNumero(valor.numero, regional.separadorDecimal);
        case ValorCelda::Tipo::Fecha:
            return TextoDeFecha(valor.numero, regional);
        case ValorCelda::Tipo::Booleano:
            return valor.numero != 0 ? "-1" : "0";
        case ValorCelda::Tipo::Error:
            break;
    }
    // The automation hands an error value over as an object that has no text.
    throw Error(std::string(kErrorDeConversion));
}

std::string NombreCelda(std::int32_t fila, std::int32_t columna) {
    std::string letras;
    // The letters have no zero, hence c - 1: column 28 gives B and leaves 1, which gives A, so
    // "AB".
    for (std::int64_t c = columna; c > 0; c = (c - 1) / 26)
        letras.insert(letras.begin(), static_cast<char>('A' + (c - 1) % 26));
    return letras + std::to_string(fila);
}

// The base is built before the members, so the message reads hoja before it is moved from.
ErrorValorCelda::ErrorValorCelda(std::string hoja, std::int32_t fila, std::int32_t columna)
    : Error(std::string(kErrorDeConversion) + "\nHoja " + hoja + ", celda " +
            NombreCelda(fila, columna)),
      hoja_(std::move(hoja)),
      fila_(fila),
      columna_(columna) {}

}  // namespace manifiesto
