#include <filesystem>
#include <system_error>

#include "platform/sistema.h"

namespace manifiesto {

std::string DirectorioWindowsDelSistema() { return "/etc"; }

std::string NombreBaseEjecutable() {
    std::error_code error;
    const auto ejecutable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return "manifiesto";
    return ejecutable.stem().string();
}

}  // namespace manifiesto
