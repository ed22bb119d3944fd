#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#endif

#include <clocale>
#include <cstdio>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "cli/comandos.h"
#ifdef _WIN32
#include "base/texto_ancho.h"
#endif

namespace {

constexpr std::string_view kUso =
    "Uso: manifiesto-cli COMANDO [ARGUMENTOS]\n"
    "\n"
    "Comandos:\n"
    "  leer LIBRO        muestra las guias que \"Excel\" pondria en la lista, una por linea "
    "(JSON)\n"
    "  exportar LIBRO    escribe Manifest.txt, BL.txt y BLLine.txt (ver 'exportar --help')\n"
    "  revisar LIBRO     avisa de las guías que probablemente están mal, sin escribir nada\n"
    "                    (ver 'revisar --help')\n";

int Ejecutar(const std::vector<std::string>& textos) {
    // Numbers and dates follow the user's regional settings, as in the window.
    std::setlocale(LC_ALL, "");
    std::vector<std::string_view> argumentos(textos.begin(), textos.end());
    if (argumentos.empty()) {
        std::cerr << kUso;
        return 2;
    }
    const std::string_view comando = argumentos.front();
    const std::span<const std::string_view> resto(argumentos.data() + 1, argumentos.size() - 1);
    if (comando == "leer")
        return manifiesto::cli::ComandoLeer(resto);
    if (comando == "exportar")
        return manifiesto::cli::ComandoExportar(resto);
    if (comando == "revisar")
        return manifiesto::cli::ComandoRevisar(resto);
    if (comando == "--help" || comando == "-h" || comando == "ayuda") {
        std::cout << kUso;
        return 0;
    }
    std::cerr << "Comando desconocido: " << comando << "\n\n" << kUso;
    return 2;
}

// Each command reports its own failures; what escapes one still ends as a message and status 1,
// never as an abort (memory running out among others).
int Principal(const std::vector<std::string>& textos) {
    try {
        return Ejecutar(textos);
    } catch (const std::exception& e) {
        std::cerr << manifiesto::TextoDeError(e) << '\n';
    } catch (...) {
        std::cerr << "Error inesperado\n";
    }
    return 1;
}

}  // namespace

#ifdef _WIN32
// Arguments arrive as UTF-16, so that a workbook whose name the ANSI code page lacks can be
// named; the program works in UTF-8. Output is UTF-8 with the same bytes as on Linux (no CR
// added before LF), and a console is told so.
int wmain(int argc, wchar_t** argv);
int wmain(int argc, wchar_t** argv) {
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    std::vector<std::string> argumentos;
    for (int i = 1; i < argc; ++i)
        argumentos.push_back(manifiesto::DesdeAncho(argv[i]));
    // The console's code page outlives the program: put it back.
    const UINT consola = GetConsoleOutputCP();  // 0 without a console
    if (consola != 0)
        SetConsoleOutputCP(CP_UTF8);
    const int estado = Principal(argumentos);
    if (consola != 0)
        SetConsoleOutputCP(consola);
    return estado;
}
#else
int main(int argc, char** argv) {
    return Principal(std::vector<std::string>(argv + 1, argv + argc));
}
#endif
