#include <iconv.h>
#include <langinfo.h>
#include <locale.h>

#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "base/regional.h"

namespace manifiesto {
namespace {

bool EsLetraAscii(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Literal text of a strftime format as a Windows picture: ASCII letters would be read as
// picture letters there, so they go between single quotes, and a quote is doubled.
void AnadirLiteral(std::string& picture, std::string_view literal) {
    bool entreComillas = false;
    for (char c : literal) {
        if (c == '\'') {
            if (entreComillas) {
                picture += '\'';
                entreComillas = false;
            }
            picture += "''";
        } else if (EsLetraAscii(c)) {
            if (!entreComillas) {
                picture += '\'';
                entreComillas = true;
            }
            picture += c;
        } else {
            if (entreComillas) {
                picture += '\'';
                entreComillas = false;
            }
            picture += c;
        }
    }
    if (entreComillas)
        picture += '\'';
}

// strftime conversions to Windows picture letters. `ampm` is the locale's 12-hour format, for
// %r. Conversions a picture cannot show (time zone, week number...) are left out.
std::string PictureDesdeStrftime(std::string_view formato, std::string_view ampm, int nivel = 0) {
    std::string picture;
    std::string literal;
    auto volcar = [&] {
        AnadirLiteral(picture, literal);
        literal.clear();
    };
    for (std::size_t i = 0; i < formato.size(); ++i) {
        if (formato[i] != '%' || i + 1 >= formato.size()) {
            literal += formato[i];
            continue;
        }
        ++i;
        // GNU flags and field width, then the E and O modifiers: none changes the picture
        // except "-", which drops the padding.
        bool sinRelleno = false;
        while (i < formato.size() && std::strchr("-_0^#", formato[i]) != nullptr) {
            if (formato[i] == '-')
                sinRelleno = true;
            ++i;
        }
        while (i < formato.size() && formato[i] >= '0' && formato[i] <= '9')
            ++i;
        if (i < formato.size() && (formato[i] == 'E' || formato[i] == 'O'))
            ++i;
        if (i >= formato.size())
            break;
        const char c = formato[i];
        std::string_view letras;
        switch (c) {
            case 'd':
                letras = sinRelleno ? "d" : "dd";
                break;
            case 'e':
                letras = "d";
                break;
            case 'm':
                letras = sinRelleno ? "M" : "MM";
                break;
            case 'y':
                letras = sinRelleno ? "y" : "yy";
                break;
            case 'Y':
            case 'G':
                letras = "yyyy";
                break;
            case 'b':
            case 'h':
                letras = "MMM";
                break;
            case 'B':
                letras = "MMMM";
                break;
            case 'a':
                letras = "ddd";
                break;
            case 'A':
                letras = "dddd";
                break;
            case 'D':
                letras = "MM/dd/yy";
                break;
            case 'F':
                letras = "yyyy-MM-dd";
                break;
            case 'H':
                letras = sinRelleno ? "H" : "HH";
                break;
            case 'k':
                letras = "H";
                break;
            case 'I':
                letras = sinRelleno ? "h" : "hh";
                break;
            case 'l':
                letras = "h";
                break;
            case 'M':
                letras = sinRelleno ? "m" : "mm";
                break;
            case 'S':
                letras = sinRelleno ? "s" : "ss";
                break;
            case 'p':
            case 'P':
                letras = "tt";
                break;
            case 'R':
                letras = "HH:mm";
                break;
            case 'T':
                letras = "HH:mm:ss";
                break;
            case '%':
                literal += '%';
                continue;
            case 'n':
                literal += '\n';
                continue;
            case 't':
                literal += '\t';
                continue;
            case 'r':
                volcar();
                if (nivel == 0)
                    picture += PictureDesdeStrftime(ampm, ampm, 1);
                continue;
            default:
                continue;
        }
        volcar();
        picture += letras;
    }
    volcar();
    // A left-out conversion such as %Z can leave a blank at the end.
    while (!picture.empty() && picture.back() == ' ')
        picture.pop_back();
    return picture;
}

// The first character of the picture that is neither a letter nor a quote: what the user
// types between day, month and year.
std::string SeparadorDe(std::string_view picture) {
    for (std::size_t i = 0; i < picture.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(picture[i]);
        if (EsLetraAscii(picture[i]) || c == '\'')
            continue;
        std::size_t largo = 1;
        while (i + largo < picture.size() &&
               (static_cast<unsigned char>(picture[i + largo]) & 0xC0) == 0x80) {
            ++largo;
        }
        return std::string(picture.substr(i, largo));
    }
    return "/";
}

struct LiberarLocale {
    void operator()(locale_t l) const { freelocale(l); }
};
using LocaleUnico = std::unique_ptr<std::remove_pointer_t<locale_t>, LiberarLocale>;

// nl_langinfo answers in the locale's own character set; the program works in UTF-8.
class AUtf8 {
  public:
    explicit AUtf8(const char* juego) {
        if (juego != nullptr && std::strcmp(juego, "UTF-8") != 0 &&
            std::strcmp(juego, "ANSI_X3.4-1968") != 0) {
            conversor_ = iconv_open("UTF-8", juego);
        }
    }
    ~AUtf8() {
        if (conversor_ != reinterpret_cast<iconv_t>(-1))
            iconv_close(conversor_);
    }
    AUtf8(const AUtf8&) = delete;
    AUtf8& operator=(const AUtf8&) = delete;

    std::string operator()(const char* texto) const {
        if (texto == nullptr)
            return {};
        std::string entrada(texto);
        if (conversor_ == reinterpret_cast<iconv_t>(-1))
            return entrada;
        std::string salida(entrada.size() * 4 + 4, '\0');
        char* de = entrada.data();
        std::size_t quedan = entrada.size();
        char* a = salida.data();
        std::size_t libres = salida.size();
        iconv(conversor_, nullptr, nullptr, nullptr, nullptr);
        if (iconv(conversor_, &de, &quedan, &a, &libres) == static_cast<std::size_t>(-1)) {
            return entrada;
        }
        salida.resize(salida.size() - libres);
        return salida;
    }

  private:
    iconv_t conversor_ = reinterpret_cast<iconv_t>(-1);
};

}  // namespace

ConfiguracionRegional LeerConfiguracionRegional() {
    // The locale the environment names, read without changing the process's own: the same
    // that setlocale(LC_ALL, "") would select. One that is not installed reads as "C".
    LocaleUnico locale(newlocale(LC_ALL_MASK, "", static_cast<locale_t>(nullptr)));
    if (!locale)
        locale.reset(newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr)));
    ConfiguracionRegional regional;
    if (!locale)
        return regional;
    locale_t l = locale.get();
    const AUtf8 utf8(nl_langinfo_l(CODESET, l));

    const std::string ampm = utf8(nl_langinfo_l(T_FMT_AMPM, l));
    regional.patronFechaCorta = PictureDesdeStrftime(utf8(nl_langinfo_l(D_FMT, l)), ampm);
    if (regional.patronFechaCorta.empty())
        regional.patronFechaCorta = "MM/dd/yy";
    regional.separadorFecha = SeparadorDe(regional.patronFechaCorta);
    regional.formatoHora = PictureDesdeStrftime(utf8(nl_langinfo_l(T_FMT, l)), ampm);
    if (regional.formatoHora.empty())
        regional.formatoHora = "HH:mm:ss";
    const std::string coma = utf8(nl_langinfo_l(RADIXCHAR, l));
    if (!coma.empty())
        regional.separadorDecimal = coma;
    // Grouping is optional in a typed number, so a locale without a separator (C) keeps the
    // default one rather than none.
    const std::string miles = utf8(nl_langinfo_l(THOUSEP, l));
    if (!miles.empty() && miles != regional.separadorDecimal)
        regional.separadorMiles = miles;
    else if (regional.separadorDecimal == ",")
        regional.separadorMiles = ".";
    // The locale has no list separator; Windows' own rule of thumb is a semicolon where the
    // comma is the decimal separator.
    regional.separadorLista = regional.separadorDecimal == "," ? ";" : ",";

    const std::string am = utf8(nl_langinfo_l(AM_STR, l));
    const std::string pm = utf8(nl_langinfo_l(PM_STR, l));
    if (!am.empty() && !pm.empty()) {
        regional.designadorAM = am;
        regional.designadorPM = pm;
    }
    static constexpr nl_item kDias[] = {DAY_1, DAY_2, DAY_3, DAY_4, DAY_5, DAY_6, DAY_7};
    static constexpr nl_item kDiasAbr[] = {ABDAY_1, ABDAY_2, ABDAY_3, ABDAY_4,
                                           ABDAY_5, ABDAY_6, ABDAY_7};
    static constexpr nl_item kMeses[] = {MON_1, MON_2, MON_3, MON_4,  MON_5,  MON_6,
                                         MON_7, MON_8, MON_9, MON_10, MON_11, MON_12};
    static constexpr nl_item kMesesAbr[] = {ABMON_1, ABMON_2,  ABMON_3,  ABMON_4,
                                            ABMON_5, ABMON_6,  ABMON_7,  ABMON_8,
                                            ABMON_9, ABMON_10, ABMON_11, ABMON_12};
    for (std::size_t i = 0; i < 7; ++i) {
        regional.nombresDia[i] = utf8(nl_langinfo_l(kDias[i], l));
        regional.nombresDiaAbreviados[i] = utf8(nl_langinfo_l(kDiasAbr[i], l));
    }
    for (std::size_t i = 0; i < 12; ++i) {
        regional.nombresMes[i] = utf8(nl_langinfo_l(kMeses[i], l));
        regional.nombresMesAbreviados[i] = utf8(nl_langinfo_l(kMesesAbr[i], l));
    }
    return regional;
}

}  // namespace manifiesto
