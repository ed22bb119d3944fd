#include <filesystem>
#include <system_error>

#include "base/sistema.h"

namespace manifiesto {

// System-wide settings files live here on Linux, as INI files do in the Windows directory.
std::string DirectorioWindows() {
    return "/etc";
}

std::string NombreBaseEjecutable() {
    std::error_code error;
    const auto ejecutable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        return "manifiesto";
    return ejecutable.stem().string();
}

}  // namespace manifiesto
