#pragma once

#include <memory>
#include <string_view>

#include "base/mensaje_correo.h"

namespace manifiesto {

// A new mail item of Outlook. Every call throws Error when Outlook refuses it.
class ElementoCorreoOutlook {
  public:
    virtual ~ElementoCorreoOutlook() = default;
    virtual void PonerAsunto(std::string_view asunto) = 0;
    virtual void AgregarDestinatario(std::string_view direccion, TipoDestinatario tipo) = 0;
    virtual void AgregarAdjunto(std::string_view archivo) = 0;
    virtual void PonerCuerpo(std::string_view cuerpo) = 0;
    virtual void Mostrar() = 0;  // opens the message window, where the user sends it
};

// The running (or a newly started) Outlook; destroying it releases the reference and leaves
// Outlook running.
class AplicacionOutlook {
  public:
    virtual ~AplicacionOutlook() = default;
    virtual std::unique_ptr<ElementoCorreoOutlook> CrearCorreo() = 0;  // throws Error
};

class AutomatizacionOutlook {
  public:
    virtual ~AutomatizacionOutlook() = default;
    // Attaches to the running Outlook or starts one. Throws Error when Outlook is not
    // registered or cannot be reached.
    virtual std::unique_ptr<AplicacionOutlook> Conectar() = 0;
};

// Outlook's automation interface, late bound (IDispatch).
std::unique_ptr<AutomatizacionOutlook> AutomatizacionOutlookDelSistema();

}  // namespace manifiesto
