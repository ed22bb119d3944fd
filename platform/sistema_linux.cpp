#include <cerrno>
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

void OlvidarErrorSistema() {
    errno = 0;
}

std::error_code UltimoErrorSistema() {
    return std::error_code(errno != 0 ? errno : EIO, std::generic_category());
}

std::string TextoErrorSistema(const std::error_code& codigo) {
    return codigo.message();
}

}  // namespace manifiesto
