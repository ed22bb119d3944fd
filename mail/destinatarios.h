#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace manifiesto {

// One recipient: the address and the name shown for it.
struct TRecipient {
    std::string email;
    std::string Name;
};

// The recipients of one kind (To, CC or BCC), in the order they were added.
class TRecipients {
  public:
    // An empty address adds nothing. Otherwise the address is stored trimmed, and the name too,
    // falling back to the address when no name is given.
    void AddMail(std::string_view Email, std::string_view Name = {});

    std::size_t Count() const { return elementos_.size(); }
    const TRecipient& operator[](std::size_t indice) const { return elementos_.at(indice); }
    auto begin() const { return elementos_.begin(); }
    auto end() const { return elementos_.end(); }
    void Clear() { elementos_.clear(); }

  private:
    std::vector<TRecipient> elementos_;
};

}  // namespace manifiesto
