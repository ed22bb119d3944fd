/*
 * Builds the user's regional settings from the Windows locale, one string at a time. Each setting
 * goes through Dato, which asks the system for UTF-16 text and converts it to UTF-8; Poner then
 * stores it only if there is something to store. The result starts from the struct's defaults, so
 * a setting that cannot be read keeps its default instead of failing the whole call.
 */
#include <windows.h>

#include <string>

#include "base/regional.h"
#include "base/texto_ancho.h"

namespace manifiesto {
namespace {

// One locale setting of the user, with the overrides made in the control panel. Empty when
// the system does not answer.
std::string Dato(LCTYPE tipo) {
    // With no buffer the call returns the length needed, terminating NUL included: "dd/MM/yyyy"
    // gives 11, and the text is cut to 10 below.
    const int largo = GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, tipo, nullptr, 0);
    if (largo <= 0)
        return {};
    std::wstring texto(static_cast<std::size_t>(largo), L'\0');
    const int escrito = GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, tipo, texto.data(), largo);
    // The setting can change between the two calls and outgrow the buffer. Zero must stop here,
    // since subtracting 1 from it as a size_t would wrap to a huge length.
    if (escrito <= 0)
        return {};
    texto.resize(static_cast<std::size_t>(escrito) - 1);  // the NUL
    return DesdeAncho(texto);
}

// An empty answer leaves `destino` as it was, whether the query failed or the setting is really
// blank.
void Poner(std::string& destino, LCTYPE tipo) {
    std::string texto = Dato(tipo);
    if (!texto.empty())
        destino = std::move(texto);
}

}  // namespace

ConfiguracionRegional LeerConfiguracionRegional() {
    ConfiguracionRegional regional;
    Poner(regional.patronFechaCorta, LOCALE_SSHORTDATE);
    Poner(regional.separadorFecha, LOCALE_SDATE);
    Poner(regional.separadorDecimal, LOCALE_SDECIMAL);
    Poner(regional.separadorMiles, LOCALE_STHOUSAND);
    Poner(regional.separadorLista, LOCALE_SLIST);
    Poner(regional.formatoHora, LOCALE_STIMEFORMAT);
    // A locale without a 12-hour clock answers empty designators; they are then never shown.
    regional.designadorAM = Dato(LOCALE_S1159);
    regional.designadorPM = Dato(LOCALE_S2359);

    // Windows counts the days from Monday; the table here from Sunday.
    static constexpr LCTYPE kDias[] = {LOCALE_SDAYNAME7, LOCALE_SDAYNAME1, LOCALE_SDAYNAME2,
                                       LOCALE_SDAYNAME3, LOCALE_SDAYNAME4, LOCALE_SDAYNAME5,
                                       LOCALE_SDAYNAME6};
    static constexpr LCTYPE kDiasAbr[] = {LOCALE_SABBREVDAYNAME7, LOCALE_SABBREVDAYNAME1,
                                          LOCALE_SABBREVDAYNAME2, LOCALE_SABBREVDAYNAME3,
                                          LOCALE_SABBREVDAYNAME4, LOCALE_SABBREVDAYNAME5,
                                          LOCALE_SABBREVDAYNAME6};
    static constexpr LCTYPE kMeses[] = {
        LOCALE_SMONTHNAME1, LOCALE_SMONTHNAME2,  LOCALE_SMONTHNAME3,  LOCALE_SMONTHNAME4,
        LOCALE_SMONTHNAME5, LOCALE_SMONTHNAME6,  LOCALE_SMONTHNAME7,  LOCALE_SMONTHNAME8,
        LOCALE_SMONTHNAME9, LOCALE_SMONTHNAME10, LOCALE_SMONTHNAME11, LOCALE_SMONTHNAME12};
    static constexpr LCTYPE kMesesAbr[] = {
        LOCALE_SABBREVMONTHNAME1,  LOCALE_SABBREVMONTHNAME2,  LOCALE_SABBREVMONTHNAME3,
        LOCALE_SABBREVMONTHNAME4,  LOCALE_SABBREVMONTHNAME5,  LOCALE_SABBREVMONTHNAME6,
        LOCALE_SABBREVMONTHNAME7,  LOCALE_SABBREVMONTHNAME8,  LOCALE_SABBREVMONTHNAME9,
        LOCALE_SABBREVMONTHNAME10, LOCALE_SABBREVMONTHNAME11, LOCALE_SABBREVMONTHNAME12};
    // Index 0 takes LOCALE_SDAYNAME7, Sunday, and index 6 LOCALE_SDAYNAME6, Saturday. Both day
    // tables need the same rotation, or full and short names would disagree.
    for (std::size_t i = 0; i < 7; ++i) {
        Poner(regional.nombresDia[i], kDias[i]);
        Poner(regional.nombresDiaAbreviados[i], kDiasAbr[i]);
    }
    // Months need no shift: index 0 is January in both tables.
    for (std::size_t i = 0; i < 12; ++i) {
        Poner(regional.nombresMes[i], kMeses[i]);
        Poner(regional.nombresMesAbreviados[i], kMesesAbr[i]);
    }
    return regional;
}

}  // namespace manifiesto
