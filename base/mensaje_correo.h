#pragma once

#include <string>
#include <vector>

namespace manifiesto {

// Numbered from 1 in this order, as the mail programs' own interfaces number them.
enum class TipoDestinatario { Para = 1, Copia = 2, CopiaOculta = 3 };

struct DestinatarioCorreo {
    TipoDestinatario tipo;
    std::string direccion;  // as the user gave it, without an address type
    std::string nombre;
};

struct AdjuntoCorreo {
    std::string archivo;  // as given; made absolute where the mail program needs it
    std::string nombreVisible;
};

// One message as the mail program is handed it. Texts are UTF-8; each system converts them to
// what its mail program takes.
struct MensajeCorreo {
    std::vector<DestinatarioCorreo> destinatarios;  // To first, then CC, then BCC
    std::vector<AdjuntoCorreo> adjuntos;
    std::string asunto;
    std::string cuerpo;  // plain text, every line ended by CR LF
};

}  // namespace manifiesto
