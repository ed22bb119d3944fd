#pragma once

#include "import/xlsx/fuente_bytes.h"
#include "import/xlsx/xml_parte.h"

namespace manifiesto::xlsx {

// Streams a document through the handler as AnalizarXml does, several times faster: worksheets
// run to tens of megabytes and Expat's generality is most of their reading time. It takes UTF-8
// documents without a document type; a prolog it does not know (another encoding, a BOM other
// than UTF-8's, a DOCTYPE, an unusual declaration) is handed whole to Expat, which then gives
// the same events or the same error. Malformed documents are refused as Expat refuses them.
void EscanearXml(FuenteBytes& fuente, ManejadorXml& manejador);

}  // namespace manifiesto::xlsx
