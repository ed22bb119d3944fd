#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/clave_secreta.h"
#include "import/cifrado/informacion_cifrado.h"
#include "import/progreso_lectura.h"

namespace manifiesto::cifrado {

// The key that decrypts the package, made from the password as the workbook's encryption says;
// nothing when the verifier shows the password is not the right one. The hash rounds (up to
// ten million) honour a stop asked through `progreso` (LecturaCancelada). The key comes wrapped
// as a secret: it opens the workbook as well as the password does.
std::optional<ClaveSecreta> ClavePaquete(const InformacionCifrado& informacion,
                                         std::string_view contrasena,
                                         ProgresoLectura* progreso = nullptr);

}  // namespace manifiesto::cifrado
