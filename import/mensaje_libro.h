#pragma once

#include <string>
#include <string_view>

namespace manifiesto {

// Why a workbook protected by a password cannot be read, whatever its format.
inline constexpr std::string_view kMotivoContrasena =
    "el libro está protegido con contraseña; quítesela en Excel y vuelva a intentarlo";

// The message of every workbook that cannot be read: the file as the user chose it, then why.
inline std::string MensajeLibro(std::string_view ruta, std::string_view razon) {
    return "No se pudo leer el libro «" + std::string(ruta) + "»: " + std::string(razon);
}

}  // namespace manifiesto
