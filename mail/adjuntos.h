#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace manifiesto {

// One attached file and the name under which it travels.
struct TAttachment {
    std::string FileName;
    std::string DisplayName;
};

// The attachments of a message, in the order they were added.
class TAttachments {
  public:
    // Nothing is trimmed and the file is not looked for here: the mail program reports a file
    // that is missing when the message is handed over.
    void AddAttachment(std::string_view FileName, std::string_view DisplayName = {});

    std::size_t Count() const { return elementos_.size(); }
    const TAttachment& operator[](std::size_t indice) const { return elementos_.at(indice); }
    auto begin() const { return elementos_.begin(); }
    auto end() const { return elementos_.end(); }
    void Clear() { elementos_.clear(); }

  private:
    std::vector<TAttachment> elementos_;
};

}  // namespace manifiesto
