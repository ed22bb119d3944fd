/*
 * Turns the text after an '&' into one UTF-8 character. The entry point limits how far it looks,
 * then takes one of two ways: a '#' leads to the numeric reader, anything else to a lookup of the
 * name in two constant tables. Both ways append the character and return the bytes used, or return
 * 0 before touching the output, so the caller can keep the '&' as text. No state is kept between
 * calls.
 */
#include "import/html/referencias_html.h"

#include <algorithm>
#include <array>

#include "base/utf8.h"
#include "base/windows_1252.h"

namespace manifiesto::html {

namespace {

struct Nombrada {
    std::string_view nombre;
    char32_t codigo;
};

// The Latin-1 half, from U+00A0 on, in the order of its characters.
constexpr std::array<std::string_view, 96> kLatin1{
    "nbsp",   "iexcl",  "cent",   "pound",  "curren", "yen",    "brvbar", "sect",   "uml",
    "copy",   "ordf",   "laquo",  "not",    "shy",    "reg",    "macr",   "deg",    "plusmn",
    "sup2",   "sup3",   "acute",  "micro",  "para",   "middot", "cedil",  "sup1",   "ordm",
    "raquo",  "frac14", "frac12", "frac34", "iquest", "Agrave", "Aacute", "Acirc",  "Atilde",
    "Auml",   "Aring",  "AElig",  "Ccedil", "Egrave", "Eacute", "Ecirc",  "Euml",   "Igrave",
    "Iacute", "Icirc",  "Iuml",   "ETH",    "Ntilde", "Ograve", "Oacute", "Ocirc",  "Otilde",
    "Ouml",   "times",  "Oslash", "Ugrave", "Uacute", "Ucirc",  "Uuml",   "Yacute", "THORN",
    "szlig",  "agrave", "aacute", "acirc",  "atilde", "auml",   "aring",  "aelig",  "ccedil",
    "egrave", "eacute", "ecirc",  "euml",   "igrave", "iacute", "icirc",  "iuml",   "eth",
    "ntilde", "ograve", "oacute", "ocirc",  "otilde", "ouml",   "divide", "oslash", "ugrave",
    "uacute", "ucirc",  "uuml",   "yacute", "thorn",  "yuml",
};

// Names whose characters do not follow one another, so each carries its code. Case counts:
// "dagger" and "Dagger" are different signs, and the capital forms accepted for the markup signs
// need entries of their own.
constexpr std::array<Nombrada, 37> kOtras{{
    {"amp", U'&'},         {"lt", U'<'},          {"gt", U'>'},          {"quot", U'"'},
    {"apos", U'\''},       {"AMP", U'&'},         {"LT", U'<'},          {"GT", U'>'},
    {"QUOT", U'"'},        {"euro", U'\u20AC'},   {"ndash", U'\u2013'},  {"mdash", U'\u2014'},
    {"lsquo", U'\u2018'},  {"rsquo", U'\u2019'},  {"sbquo", U'\u201A'},  {"ldquo", U'\u201C'},
    {"rdquo", U'\u201D'},  {"bdquo", U'\u201E'},  {"bull", U'\u2022'},   {"hellip", U'\u2026'},
    {"trade", U'\u2122'},  {"dagger", U'\u2020'}, {"Dagger", U'\u2021'}, {"permil", U'\u2030'},
    {"lsaquo", U'\u2039'}, {"rsaquo", U'\u203A'}, {"OElig", U'\u0152'},  {"oelig", U'\u0153'},
    {"Scaron", U'\u0160'}, {"scaron", U'\u0161'}, {"Yuml", U'\u0178'},   {"fnof", U'\u0192'},
    {"circ", U'\u02C6'},   {"tilde", U'\u02DC'},  {"ensp", U'\u2002'},   {"emsp", U'\u2003'},
    {"thinsp", U'\u2009'},
}};

// Plain ASCII ranges, whatever the locale: a byte of a multibyte UTF-8 letter ends the name.
bool EsAlfanumerico(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

int ValorDigito(char c, bool hexadecimal) {
    if (c >= '0' && c <= '9')
        return c - '0';
    // Setting bit 0x20 folds capitals to lower case: 'E' (0x45) becomes 'e' (0x65), which gives
    // 14.
    if (hexadecimal && (c | 0x20) >= 'a' && (c | 0x20) <= 'f')
        return (c | 0x20) - 'a' + 10;
    return -1;
}

// Both "#233;" and "#xE9;" (14 * 16 + 9) give 233 and return 5, the '#' and the ';' counted.
std::size_t PorNumero(std::string_view texto, std::string& utf8) {
    // texto starts with '#'
    std::size_t i = 1;
    const bool hexadecimal = i < texto.size() && (texto[i] == 'x' || texto[i] == 'X');
    if (hexadecimal)
        ++i;
    const std::size_t digitos = i;
    char32_t codigo = 0;
    // Digits are still consumed once the value has saturated, so they do not spill into the text.
    // The largest step, 0x10FFFF * 16 + 15, fits in 32 bits.
    for (; i < texto.size(); ++i) {
        const int d = ValorDigito(texto[i], hexadecimal);
        if (d < 0)
            break;
        // Saturates past the last code point: the value is U+FFFD anyway.
        codigo = codigo > 0x10FFFF ? codigo
                                   : codigo * (hexadecimal ? 16 : 10) + static_cast<char32_t>(d);
    }
    // "#" or "#x" with no digit after it is no reference, and nothing has been appended yet.
    if (i == digitos)
        return 0;
    if (i < texto.size() && texto[i] == ';')
        ++i;
    // The range checks come first, as what is left can be encoded as it stands. For example, 128
    // (0x80) becomes the euro sign, U+20AC.
    if (codigo == 0 || codigo > 0x10FFFF || (codigo >= 0xD800 && codigo <= 0xDFFF))
        codigo = 0xFFFD;
    else if (codigo >= 0x80 && codigo <= 0x9F)
        codigo = CaracterWindows1252(static_cast<unsigned char>(codigo));
    AnadirUtf8(utf8, codigo);
    return i;
}

}  // namespace

std::size_t LeerReferencia(std::string_view texto, std::string& utf8) {
    // Bounds the scan on a long text; a reference running past the limit is judged by its first
    // bytes alone.
    texto = texto.substr(0, kReferenciaMaxima);
    if (texto.empty())
        return 0;
    if (texto[0] == '#')
        return PorNumero(texto, utf8);
    std::size_t largo = 0;
    // The whole run of letters and digits is the name, with no shorter match tried: "ampx" is not
    // found and stays text.
    while (largo < texto.size() && EsAlfanumerico(texto[largo]))
        ++largo;
    if (largo == 0)
        return 0;
    const std::string_view nombre = texto.substr(0, largo);
    char32_t codigo = 0;
    // The position in the table is the offset from U+00A0: "eacute" is at index 73, and 160 + 73 =
    // 233, U+00E9. An entry added, dropped or moved would shift the characters of others.
    if (const auto it = std::find(kLatin1.begin(), kLatin1.end(), nombre); it != kLatin1.end()) {
        codigo = 0xA0 + static_cast<char32_t>(it - kLatin1.begin());
    } else if (const auto otra =
                   std::find_if(kOtras.begin(), kOtras.end(),
                                [&](const Nombrada& n) { return n.nombre == nombre; });
               otra != kOtras.end()) {
        codigo = otra->codigo;
    } else {
        return 0;
    }
    AnadirUtf8(utf8, codigo);
    // Pages written by hand leave out the ';' at times, and browsers forgive it.
    return largo < texto.size() && texto[largo] == ';' ? largo + 1 : largo;
}

}  // namespace manifiesto::html
