/*
 * Tells date formats from the rest. A name found in the fixed table answers with its own flag, and
 * any other text goes on to EsCodigoFecha.
 */
#include "import/xml2003/formato_xml2003.h"

#include <algorithm>
#include <array>

#include "import/formato_fecha.h"

namespace manifiesto::xml2003 {

namespace {

struct FormatoConNombre {
    std::string_view nombre;
    bool fecha;
};

constexpr std::array<FormatoConNombre, 19> kConNombre{{
    {"General", false},  {"General Number", false}, {"General Date", true},
    {"Long Date", true}, {"Medium Date", true},     {"Short Date", true},
    {"Long Time", true}, {"Medium Time", true},     {"Short Time", true},
    {"Currency", false}, {"Euro Currency", false},  {"Fixed", false},
    {"Standard", false}, {"Percent", false},        {"Scientific", false},
    {"Yes/No", false},   {"True/False", false},     {"On/Off", false},
    {"@", false},
}};

}  // namespace

bool EsFormatoFechaXml2003(std::string_view formato) {
    // The match is exact, case included, and comes before the letters are looked at: "Fixed" holds
    // a d, yet its entry answers false.
    const auto it = std::find_if(kConNombre.begin(), kConNombre.end(),
                                 [&](const FormatoConNombre& f) { return f.nombre == formato; });
    if (it != kConNombre.end())
        return it->fecha;
    return EsCodigoFecha(formato);
}

}  // namespace manifiesto::xml2003
