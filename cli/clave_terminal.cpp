/*
 * Reads a password with the terminal's echo switched off, in one variant for the Windows console
 * and one for POSIX terminals. Both save the mode they find, change it just for the reading and
 * restore it before looking at the answer, so an empty line also leaves the terminal as it was.
 */
#include "cli/clave_terminal.h"

#ifdef _WIN32
#include <windows.h>

#include "base/texto_ancho.h"
#else
#include <termios.h>
#include <unistd.h>
#endif

#include <iostream>
#include <string>

namespace manifiesto::cli {

#ifdef _WIN32

std::optional<ClaveSecreta> PedirClaveEnTerminal(std::string_view pregunta) {
    const HANDLE entrada = GetStdHandle(STD_INPUT_HANDLE);
    DWORD modo = 0;
    // GetConsoleMode fails on a file or pipe, which is how redirected input is told apart.
    if (entrada == INVALID_HANDLE_VALUE || entrada == nullptr || !GetConsoleMode(entrada, &modo))
        return std::nullopt;
    std::cerr << pregunta << std::flush;
    SetConsoleMode(entrada, (modo & ~ENABLE_ECHO_INPUT) | ENABLE_LINE_INPUT);
    // Read as UTF-16 from the console, whatever its code page.
    std::wstring ancho;
    wchar_t bloque[256];
    DWORD leidos = 0;
    bool fin = false;
    // A line longer than 256 units arrives over several reads; the loop ends at the first CR or
    // LF.
    while (!fin && ReadConsoleW(entrada, bloque, 256, &leidos, nullptr) && leidos > 0) {
        for (DWORD i = 0; i < leidos; ++i) {
            if (bloque[i] == L'\r' || bloque[i] == L'\n') {
                fin = true;
                break;
            }
            ancho.push_back(bloque[i]);
        }
    }
    SecureZeroMemory(bloque, sizeof bloque);
    SetConsoleMode(entrada, modo);
    // The user's Enter was not echoed, so the line is ended here.
    std::cerr << '\n';
    std::string texto = DesdeAncho(ancho);
    SecureZeroMemory(ancho.data(), ancho.size() * sizeof(wchar_t));
    if (texto.empty())
        return std::nullopt;
    return ClaveSecreta(std::move(texto));
}

#else

std::optional<ClaveSecreta> PedirClaveEnTerminal(std::string_view pregunta) {
    termios antes{};
    if (!isatty(STDIN_FILENO) || tcgetattr(STDIN_FILENO, &antes) != 0)
        return std::nullopt;
    std::cerr << pregunta << std::flush;
    termios sinEco = antes;
    sinEco.c_lflag &= static_cast<tcflag_t>(~ECHO);
    // ECHONL still shows the newline with ECHO off, so this variant prints none itself.
    sinEco.c_lflag |= ECHONL;
    // TCSAFLUSH also drops input typed before the question.
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &sinEco);
    // Byte by byte with read(): no stdio buffer is left holding the password.
    std::string texto;
    char c = 0;
    while (read(STDIN_FILENO, &c, 1) == 1 && c != '\n')
        texto.push_back(c);
    c = 0;
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &antes);
    if (!texto.empty() && texto.back() == '\r')
        texto.pop_back();
    if (texto.empty())
        return std::nullopt;
    return ClaveSecreta(std::move(texto));
}

#endif

}  // namespace manifiesto::cli
