#pragma once

#include <string>
#include <string_view>

namespace manifiesto {

// The message of every workbook that cannot be read: the file as the user chose it, then why.
inline std::string MensajeLibro(std::string_view ruta, std::string_view razon) {
    return "No se pudo leer el libro «" + std::string(ruta) + "»: " + std::string(razon);
}

}  // namespace manifiesto
