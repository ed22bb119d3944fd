#pragma once

#include <string>
#include <string_view>

#include "import/xlsx/fuente_bytes.h"
#include "import/xlsx/xml_parte.h"

namespace manifiesto::xlsx::prueba {

// Expat, the reference our scanner is held to: streams the document through the handler, or
// throws Error as the readers word it. A document type declaration stops it ("declaración de
// tipo de documento"), as it stops the scanner.
void AnalizarConExpat(FuenteBytes& fuente, ManejadorXml& manejador);

// The document as Expat reads it, written out again as plain UTF-8 XML (names without their
// prefix, references and white space in attributes kept as characters), or "ERROR" and the
// reason. What Expat sees, the scanner must see in the copy as in the original.
std::string CopiaConExpat(const std::string& xml);

}  // namespace manifiesto::xlsx::prueba
