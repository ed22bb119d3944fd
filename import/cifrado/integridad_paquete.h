#pragma once

#include <string_view>

#include "import/cifrado/informacion_cifrado.h"
#include "import/progreso_lectura.h"
#include "import/xls/flujo_bytes.h"

namespace manifiesto::cifrado {

// Whether the encrypted package is the one its writer encrypted: the HMAC the XML kind keeps
// of the whole "EncryptedPackage" stream, under a key only the package's key (`clave`) undoes.
// Nothing to check when the writer left it out. Throws Error when it does not match: the file
// was altered after it was saved, or is damaged; LecturaCancelada when `progreso` asks to stop.
void ComprobarIntegridad(const CifradoAgil& cifrado, std::string_view clave, FlujoBytes& paquete,
                         ProgresoLectura* progreso = nullptr);

}  // namespace manifiesto::cifrado
