#pragma once

#include <string>

#include "base/texto.h"

namespace manifiesto {

// Whether the chosen mail program is Outlook, which takes a message through its automation
// rather than through Simple MAPI: its name holds "OUTLOOK" in any case.
inline bool NombraOutlook(const std::string& programa) {
    return MayusculasAscii(programa).find("OUTLOOK") != std::string::npos;
}

}  // namespace manifiesto
