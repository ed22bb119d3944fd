/*
 * Decides whether a number format shows a date or a time. A format code, when given, is scanned
 * from left to right until something settles the matter; without one, the id is looked up in fixed
 * ranges. The scan works on ASCII bytes and ignores letter case.
 */
#include "import/xls/formato_fecha.h"

namespace manifiesto::xls {

namespace {

char Minuscula(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EsLetraFecha(char c) {
    c = Minuscula(c);
    return c == 'd' || c == 'm' || c == 'y' || c == 'h' || c == 's';
}

bool EsIdFecha(int id) {
    return (id >= 14 && id <= 22) || (id >= 27 && id <= 36) || (id >= 45 && id <= 47) ||
           (id >= 50 && id <= 58) || (id >= 71 && id <= 81);
}

// Elapsed time ([h], [mm], [ss] and the like) is a time; colours and conditions are not.
bool EsTranscurrido(std::string_view dentro) {
    // Without this, empty brackets would pass the loop below and count as elapsed time.
    if (dentro.empty())
        return false;
    for (const char d : dentro) {
        const char m = Minuscula(d);
        if (m != 'h' && m != 'm' && m != 's')
            return false;
    }
    return true;
}

}  // namespace

bool EsCodigoFecha(std::string_view codigo) {
    for (std::size_t i = 0; i < codigo.size(); ++i) {
        const char c = codigo[i];
        if (c == ';')
            return false;
        if (c == '"') {
            const std::size_t cierre = codigo.find('"', i + 1);
            if (cierre == std::string_view::npos)
                return false;
            i = cierre;
        } else if (c == '\\' || c == '_' || c == '*') {
            // Skips the character after the mark, so `\d0` is no date; a mark at the very end just
            // ends the loop.
            ++i;
        } else if (c == '[') {
            const std::size_t cierre = codigo.find(']', i + 1);
            if (cierre == std::string_view::npos)
                return false;
            if (EsTranscurrido(codigo.substr(i + 1, cierre - i - 1)))
                return true;
            i = cierre;
        } else if (EsLetraFecha(c)) {
            return true;
        }
    }
    return false;
}

// A code overrides the id even when it says otherwise: id 14 with the code `0.00` is not a date.
bool EsFormatoFecha(int id, std::optional<std::string_view> codigo) {
    if (codigo)
        return EsCodigoFecha(*codigo);
    return EsIdFecha(id);
}

}  // namespace manifiesto::xls
