#pragma once

#include <string>

namespace manifiesto {

// The file that holds the user's registry where there is no Windows registry:
// $XDG_CONFIG_HOME/Talvenor/registry.reg (~/.config without it). Empty on Windows.
std::string UbicacionRegistroUsuario();

}  // namespace manifiesto
