#pragma once

#include "import/xlsx/fuente_bytes.h"
#include "import/xlsx/xml_parte.h"

namespace manifiesto::xlsx {

// Streams a document through the handler with our own scanner (LectorXml): the same events as
// Expat gives, or the same refusal, within the scanner's limits for hostile parts.
void EscanearXml(FuenteBytes& fuente, ManejadorXml& manejador);

}  // namespace manifiesto::xlsx
