/*
 * Keeps the messages handed to PasarMensaje, with the program's name, and answers as the test has
 * set: by throwing error when it holds a text, otherwise by returning respuesta.
 */
#pragma once
// A recording stand-in for the user's mail program.

#include <optional>
#include <string>
#include <vector>

#include "base/error.h"
#include "base/programa_correo.h"

namespace manifiesto::prueba {

struct MensajePasado {
    std::string programa;
    MensajeCorreo mensaje;
};

class ProgramaCorreoGrabador : public ProgramaCorreo {
  public:
    bool PasarMensaje(const std::string& programa, const MensajeCorreo& mensaje) override {
        // Recorded before the throw, so a failed attempt is kept too.
        pasados.push_back({programa, mensaje});
        if (error)
            throw Error(*error);
        return respuesta;
    }
    std::vector<MensajePasado> pasados;
    bool respuesta = true;
    std::optional<std::string> error;
};

}  // namespace manifiesto::prueba
