#include "platform/sistema.h"

namespace manifiesto {

std::string DirectorioWindowsDelSistema() { return "C:\\Windows"; }  // provisional
std::string NombreBaseEjecutable() { return "manifiesto"; }          // provisional

}  // namespace manifiesto
