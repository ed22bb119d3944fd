#pragma once

#include <new>
#include <string>
#include <string_view>

#include "base/error.h"
#include "import/progreso_lectura.h"

namespace manifiesto {

// Why a workbook protected by a password cannot be read, whatever its format.
inline constexpr std::string_view kMotivoContrasena =
    "el libro está protegido con contraseña; quítesela en Excel y vuelva a intentarlo";

// The message of every workbook that cannot be read: the file as the user chose it, then why.
inline std::string MensajeLibro(std::string_view ruta, std::string_view razon) {
    return "No se pudo leer el libro «" + std::string(ruta) + "»: " + std::string(razon);
}

// Opens a workbook with `abrir` and words what keeps it from being read as every reader does:
// the file, then the reason; memory running out as "memoria insuficiente". A stop asked for
// passes as it comes.
template <class Abrir>
auto AbrirConMensaje(std::string_view ruta, Abrir&& abrir) -> decltype(abrir()) {
    try {
        return abrir();
    } catch (const LecturaCancelada&) {
        throw;
    } catch (const std::bad_alloc&) {
        throw Error(MensajeLibro(ruta, "memoria insuficiente"));
    } catch (const Error& e) {
        throw Error(MensajeLibro(ruta, e.what()));
    }
}

}  // namespace manifiesto
