/*
 * Adds attachments to a message's list, the file name standing in for an empty display name.
 */
#include "mail/adjuntos.h"

namespace manifiesto {

void TAttachments::AddAttachment(std::string_view FileName, std::string_view DisplayName) {
    elementos_.push_back(TAttachment{std::string(FileName),
                                     std::string(DisplayName.empty() ? FileName : DisplayName)});
}

}  // namespace manifiesto
