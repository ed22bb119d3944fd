#include "mail/destinatarios.h"

#include "base/texto.h"

namespace manifiesto {

void TRecipients::AddMail(std::string_view Email, std::string_view Name) {
    if (Email.empty())
        return;
    // Only an empty address is refused: one made of blanks still adds an item (with empty
    // texts once trimmed), as callers have always seen it.
    elementos_.push_back(TRecipient{Recortar(Email), Recortar(Name.empty() ? Email : Name)});
}

}  // namespace manifiesto
