/*
 * Tells date and time formats from plain number formats. EsFormatoFecha lets the workbook's own
 * code decide when there is one and falls back on the table of built-in ids otherwise.
 */
#include "import/formato_fecha.h"

namespace manifiesto {

bool EsFormatoFechaIntegrado(int id) {
    return (id >= 14 && id <= 22) || (id >= 27 && id <= 36) || (id >= 45 && id <= 47) ||
           (id >= 50 && id <= 58) || (id >= 71 && id <= 81);
}

namespace {
bool EsLetraFecha(char c) {
    switch (c) {
        case 'd':
        case 'D':
        case 'm':
        case 'M':
        case 'y':
        case 'Y':
        case 'h':
        case 'H':
        case 's':
        case 'S':
            return true;
        default:
            return false;
    }
}
}  // namespace

// Scans from the left and stops at the first proof. "[Red]0.00" gives false, as the bracket is
// skipped and no date letter follows; "[hh]:mm" gives true at the bracket.
bool EsCodigoFecha(std::string_view codigo) {
    for (std::size_t i = 0; i < codigo.size(); ++i) {
        const char c = codigo[i];
        switch (c) {
            case ';':
                return false;
            case '"': {
                const auto cierre = codigo.find('"', i + 1);
                // A quote left open swallows the rest of the code, so no date letter can follow.
                if (cierre == std::string_view::npos)
                    return false;
                i = cierre;
                break;
            }
            case '\\':
            case '_':
            case '*':
                // The next character is a literal, a width or a fill, not a date letter: "\d0" is
                // no date. At the end of the code this merely ends the loop.
                ++i;
                break;
            case '[': {
                const auto cierre = codigo.find(']', i + 1);
                if (cierre == std::string_view::npos)
                    return false;
                const std::string_view dentro = codigo.substr(i + 1, cierre - i - 1);
                bool transcurrido = !dentro.empty();
                for (char d : dentro) {
                    // Setting bit 0x20 folds capitals: 'H' (0x48) becomes 'h' (0x68).
                    const char minuscula = static_cast<char>(d | 0x20);
                    if (minuscula != 'h' && minuscula != 'm' && minuscula != 's') {
                        transcurrido = false;
                    }
                }
                if (transcurrido)
                    return true;
                i = cierre;
                break;
            }
            default:
                if (EsLetraFecha(c))
                    return true;
        }
    }
    return false;
}

bool EsFormatoFecha(int id, std::optional<std::string_view> codigo) {
    // A code that is present wins even when empty: id 14 with the code "0.00" is no date.
    return codigo ? EsCodigoFecha(*codigo) : EsFormatoFechaIntegrado(id);
}

}  // namespace manifiesto
