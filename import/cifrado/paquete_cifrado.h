#pragma once

#include <string>
#include <string_view>

#include "import/cifrado/informacion_cifrado.h"
#include "import/progreso_lectura.h"
#include "import/xls/flujo_bytes.h"

namespace manifiesto::cifrado {

// The "EncryptedPackage" stream decrypted with the package's key: the workbook's zip archive.
// It takes as much memory as the stream, which the compound file's size bounds. Throws Error
// when the stream is damaged; LecturaCancelada when `progreso` asks to stop.
std::string DescifrarPaquete(const InformacionCifrado& informacion, std::string_view clave,
                             FlujoBytes& paquete, ProgresoLectura* progreso = nullptr);

}  // namespace manifiesto::cifrado
