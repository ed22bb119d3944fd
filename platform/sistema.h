#pragma once

#include <string>

namespace manifiesto {

// The Windows directory as the system reports it; "/etc" on Linux.
std::string DirectorioWindowsDelSistema();

// The executable's file name without folder and extension, in its own case.
std::string NombreBaseEjecutable();

// What a directory and a file name are joined with: "\" on Windows, "/" elsewhere.
#ifdef _WIN32
inline constexpr char kSeparadorRuta = '\\';
#else
inline constexpr char kSeparadorRuta = '/';
#endif

}  // namespace manifiesto
