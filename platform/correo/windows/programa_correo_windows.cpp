#include "platform/correo/windows/programa_correo_windows.h"

#include <exception>
#include <utility>

#include "platform/correo/nombra_outlook.h"
#include "platform/correo/programa_correo_sistema.h"

namespace manifiesto {

ProgramaCorreoWindows::ProgramaCorreoWindows(std::unique_ptr<EnvioSimpleMapi> simpleMapi,
                                             std::unique_ptr<AutomatizacionOutlook> outlook)
    : simpleMapi_(std::move(simpleMapi)), outlook_(std::move(outlook)) {}

bool ProgramaCorreoWindows::PasarMensaje(const std::string& programa,
                                         const MensajeCorreo& mensaje) {
    if (NombraOutlook(programa))
        return PasarPorOutlook(mensaje);
    return simpleMapi_->Enviar(programa, mensaje);
}

bool ProgramaCorreoWindows::PasarPorOutlook(const MensajeCorreo& mensaje) {
    // Outlook missing or unreachable is the caller's to hear about.
    std::unique_ptr<AplicacionOutlook> aplicacion = outlook_->Conectar();
    try {
        auto item = aplicacion->CrearCorreo();
        item->PonerAsunto(mensaje.asunto);
        // Outlook takes the address only; the display name is Outlook's to find.
        for (const DestinatarioCorreo& d : mensaje.destinatarios)
            item->AgregarDestinatario(d.direccion, d.tipo);
        for (const AdjuntoCorreo& a : mensaje.adjuntos)
            item->AgregarAdjunto(a.archivo);
        item->PonerCuerpo(mensaje.cuerpo);
        item->Mostrar();
        return true;
    } catch (const std::exception&) {
        // Outlook refused a part (an attachment that does not exist, say): no window opens and
        // the user is told nothing, as this way always behaved.
        return false;
    }
}

std::unique_ptr<ProgramaCorreo> ProgramaCorreoDelSistema() {
    return std::make_unique<ProgramaCorreoWindows>(EnvioSimpleMapiDelSistema(),
                                                   AutomatizacionOutlookDelSistema());
}

}  // namespace manifiesto
