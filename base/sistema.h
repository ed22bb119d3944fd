#pragma once

#include <string>

namespace manifiesto {

// The Windows directory as the system reports it, where INI files are looked for when the
// current directory has none: "/etc" on Linux. Empty when the system cannot tell; a path
// longer than 255 characters is returned whole.
std::string DirectorioWindows();
inline std::string DirectorioWindowsDelSistema() {
    return DirectorioWindows();
}

// The executable's file name without folder and extension, in its own case.
std::string NombreBaseEjecutable();

// What a directory and a file name are joined with: "\" on Windows, "/" elsewhere.
#ifdef _WIN32
inline constexpr char kSeparadorRuta = '\\';
#else
inline constexpr char kSeparadorRuta = '/';
#endif

}  // namespace manifiesto
