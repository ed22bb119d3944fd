#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/mensaje_correo.h"
#include "base/programa_correo.h"
#include "base/registry.h"
#include "mail/adjuntos.h"
#include "mail/combo_programas.h"
#include "mail/destinatarios.h"

namespace manifiesto {

using TStringList = std::vector<std::string>;

// The module under whose key the choice of mail program is kept: the executable's base name,
// except that TELMIR (in any case) shares DOMIRA's settings.
std::string NombreModuloCorreo(std::string_view nombreBaseEjecutable);

inline constexpr std::string_view kRutaProgramasCorreo = "SOFTWARE\\Clients\\Mail";
inline constexpr std::string_view kRutaTalvenor = "Software\\Talvenor\\";
inline constexpr std::string_view kValorClienteCorreo = "MailClient";
inline constexpr std::string_view kFaltaClienteCorreo =
    "Falta definir el cliente de correo a utilizar (Outlook, Hotmail, Thunderbird, etc)";

// Collects one e-mail message and hands it to the user's mail program, which shows it for
// sending. The installed programs and the user's choice live in the registry; building the
// client only reads it.
class TMailClient {
  public:
    TMailClient(std::shared_ptr<Registry> registro, std::string nombreBaseEjecutable,
                std::unique_ptr<ProgramaCorreo> programaCorreo);
    TMailClient(const TMailClient&) = delete;
    TMailClient& operator=(const TMailClient&) = delete;

    const std::string& Subject() const { return fSubject; }
    void SetSubject(std::string Subject) { fSubject = std::move(Subject); }
    TStringList& Body() { return fBody; }
    const TStringList& Body() const { return fBody; }
    // The client keeps the given lines from now on; the ones it held are released.
    void SetBody(TStringList Body) { fBody = std::move(Body); }
    TAttachments& AttachmentFiles() { return fAttachments; }
    TRecipients& MailTo() { return fTo; }
    TRecipients& MailCC() { return fCC; }
    TRecipients& MailBCC() { return fBCC; }

    // Empties the attachments, the body and the recipients; the subject stays.
    void Clear();

    // Fills the combo box with the installed programs, selects the chosen one and makes a pick
    // in it the user's new choice (ElegirPrograma). The client must outlive the combo box's
    // handler.
    void Cargo_Combo_Programas(ComboProgramas& Combo);

    // Hands the message to the chosen program. False when the user cancelled, or when the
    // program refused a part of the message before showing it. Throws Error with the message
    // for the user when no program is chosen (kFaltaClienteCorreo) and when the program cannot
    // be reached.
    bool Send();

    const TStringList& MailClients() const { return FMailClients; }
    int ClientIndex() const { return fClientIndex; }
    // What a pick in the combo box does: the new choice, stored with its name; index -1
    // (nothing selected) stores nothing. Throws Error when the registry cannot be written.
    void ElegirPrograma(int indice);

    // One text value of the module's key; empty when the key or the value is missing, and
    // when the value is not text.
    std::string LeerRegistro(std::string_view nombre) const;
    // Creates the key when needed; when it cannot be opened nothing is written.
    void GrabarRegistro(std::string_view nombre, std::string_view valor);

  private:
    MensajeCorreo Mensaje() const;
    std::string CuerpoConFinales() const;

    std::shared_ptr<Registry> registro_;
    std::string claveModulo_;
    std::unique_ptr<ProgramaCorreo> programaCorreo_;

    std::string fSubject;
    TStringList fBody;
    int fClientIndex = -1;
    TStringList FMailClients;
    TAttachments fAttachments;
    TRecipients fTo;
    TRecipients fCC;
    TRecipients fBCC;
};

}  // namespace manifiesto
