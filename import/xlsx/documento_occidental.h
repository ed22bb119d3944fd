#pragma once

#include <memory>

#include "import/xlsx/fuente_bytes.h"

namespace manifiesto::xlsx {

// A whole XML document saved on its own (XML Spreadsheet 2003, a flat OpenDocument file), as
// UTF-8 the XML reader takes. Workbook parts inside an archive are UTF-8 or UTF-16, but the web
// systems that export these documents often declare ISO-8859-1, Windows-1252 or US-ASCII, and
// the spreadsheet program opens them: such a document's bytes are read as Windows reads those
// encodings (Windows-1252, the superset) and its declaration is given as UTF-8's, the rest of it
// byte for byte. Any other document passes unchanged. `origen` must outlive the result.
std::unique_ptr<FuenteBytes> DocumentoEnUtf8(FuenteBytes& origen);

}  // namespace manifiesto::xlsx
