#pragma once

#include <string>
#include <system_error>

namespace manifiesto {

// Why the system refused to open, read or write a file, in Spanish for the user: the C
// library's own texts are in English, and the commonest failures deserve words of their own.
std::string MotivoSistema(std::error_code error);

// The same for an errno value.
std::string MotivoErrno(int codigo);

}  // namespace manifiesto
