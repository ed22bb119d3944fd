#include "mail/mail_client.h"

#include <utility>

#include "base/error.h"
#include "base/texto.h"

namespace manifiesto {

std::string NombreModuloCorreo(std::string_view nombreBaseEjecutable) {
    if (MayusculasAscii(nombreBaseEjecutable) == "TELMIR")
        return "DOMIRA";
    return std::string(nombreBaseEjecutable);
}

TMailClient::TMailClient(std::shared_ptr<Registry> registro, std::string nombreBaseEjecutable,
                         std::unique_ptr<ProgramaCorreo> programaCorreo)
    : registro_(std::move(registro)),
      claveModulo_(std::string(kRutaTalvenor) + NombreModuloCorreo(nombreBaseEjecutable)),
      programaCorreo_(std::move(programaCorreo)) {
    // No window uses the client, so a registry that cannot be read (a damaged store file)
    // must not keep the program from starting: it reads as no programs and no choice.
    std::string elegido;
    try {
        if (auto clave = registro_->Abrir(RaizRegistro::MaquinaLocal, kRutaProgramasCorreo,
                                          Registry::Modo::Lectura)) {
            FMailClients = clave->SubClaves();
        }
        elegido = MayusculasAscii(LeerRegistro(kValorClienteCorreo));
    } catch (const Error&) {
        elegido.clear();
    }
    for (std::size_t i = 0; i < FMailClients.size(); ++i) {
        if (MayusculasAscii(FMailClients[i]) == elegido) {
            fClientIndex = static_cast<int>(i);
            return;
        }
    }
    // No choice yet, or one that is no longer installed: the first program serves until the
    // user picks one, and the stored name is left alone.
    fClientIndex = FMailClients.empty() ? -1 : 0;
}

void TMailClient::Clear() {
    fAttachments.Clear();
    fBody.clear();
    fTo.Clear();
    fCC.Clear();
    fBCC.Clear();
}

void TMailClient::ElegirPrograma(int indice) {
    if (indice < 0 || static_cast<std::size_t>(indice) >= FMailClients.size()) {
        // A combo box may hold entries its owner added; they name no installed program.
        fClientIndex = -1;
        return;
    }
    fClientIndex = indice;
    GrabarRegistro(kValorClienteCorreo, FMailClients[static_cast<std::size_t>(indice)]);
}

void TMailClient::Cargo_Combo_Programas(ComboProgramas& Combo) {
    // The old handler goes first, so that filling the box cannot reach it.
    Combo.AlElegir(nullptr);
    Combo.Vaciar();
    for (const std::string& programa : FMailClients)
        Combo.Agregar(programa);
    Combo.Seleccionar(fClientIndex);
    // A registry that cannot be written is the one failure here; the combo box shows it.
    Combo.AlElegir([this](int indice) { ElegirPrograma(indice); });
}

std::string TMailClient::LeerRegistro(std::string_view nombre) const {
    auto clave =
        registro_->Abrir(RaizRegistro::UsuarioActual, claveModulo_, Registry::Modo::Lectura);
    if (!clave)
        return {};
    ValorRegistro valor = clave->Leer(nombre);
    // A value of another type counts as none, so that start-up never stops on it.
    if (valor.tipo != ValorRegistro::Tipo::Texto)
        return {};
    return std::move(valor.texto);
}

void TMailClient::GrabarRegistro(std::string_view nombre, std::string_view valor) {
    auto clave = registro_->Abrir(RaizRegistro::UsuarioActual, claveModulo_, Registry::Modo::Crear);
    if (clave)
        clave->Escribir(nombre, valor);
}

bool TMailClient::Send() {
    if (fClientIndex < 0)
        throw Error(std::string(kFaltaClienteCorreo));
    return programaCorreo_->PasarMensaje(FMailClients.at(static_cast<std::size_t>(fClientIndex)),
                                         Mensaje());
}

MensajeCorreo TMailClient::Mensaje() const {
    MensajeCorreo m;
    const std::pair<const TRecipients*, TipoDestinatario> grupos[] = {
        {&fTo, TipoDestinatario::Para},
        {&fCC, TipoDestinatario::Copia},
        {&fBCC, TipoDestinatario::CopiaOculta}};
    for (const auto& [lista, tipo] : grupos) {
        for (const TRecipient& r : *lista)
            m.destinatarios.push_back({tipo, r.email, r.Name});
    }
    for (const TAttachment& a : fAttachments)
        m.adjuntos.push_back({a.FileName, a.DisplayName});
    m.asunto = fSubject;
    m.cuerpo = CuerpoConFinales();
    return m;
}

std::string TMailClient::CuerpoConFinales() const {
    std::string cuerpo;
    for (const std::string& linea : fBody) {
        cuerpo += linea;
        cuerpo += "\r\n";
    }
    return cuerpo;
}

}  // namespace manifiesto
