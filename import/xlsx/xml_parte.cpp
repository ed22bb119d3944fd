/*
 * Finds attributes by local name and hands parts to the scanner.
 */
#include "import/xlsx/xml_parte.h"

#include "import/xlsx/escaner_xml.h"

namespace manifiesto::xlsx {

const char* Atributo(const char** atributos, std::string_view nombreLocal) {
    // Prefixes are ignored, so "r:id" and "id" both match "id"; the first wins.
    for (; atributos[0] != nullptr; atributos += 2) {
        if (NombreLocal(atributos[0]) == nombreLocal)
            return atributos[1];
    }
    return nullptr;
}

void AnalizarParte(ParteZip& parte, ManejadorXml& manejador) {
    EscanearXml(parte, manejador);
}

}  // namespace manifiesto::xlsx
