#pragma once

#include <filesystem>
#include <string>
#include <system_error>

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

// Forgets the calling thread's last system error (errno, and GetLastError() on Windows), so that
// UltimoErrorSistema() after a call that fails without a reason of its own says nothing stale.
void OlvidarErrorSistema();
// The calling thread's last system error as the system numbers it: GetLastError() on Windows,
// where the C library's errno loses the detail (a missing folder and a missing file are both
// ENOENT), errno elsewhere; EIO when neither says anything.
std::error_code UltimoErrorSistema();
// The system's own text for an error, in the user's language: FormatMessageW on Windows, whose
// C library would say it in English; the C library's elsewhere. Without a final full stop or
// line end, to follow a file name after ": ".
std::string TextoErrorSistema(const std::error_code& codigo);

// What a directory and a file name are joined with: "\" on Windows, "/" elsewhere.
inline constexpr char kSeparadorRuta =
    static_cast<char>(std::filesystem::path::preferred_separator);

}  // namespace manifiesto
