#include <clocale>
#include <iostream>
#include <string_view>
#include <vector>

#include "cli/comandos.h"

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

}  // namespace

int main(int argc, char** argv) {
    // Numbers and dates follow the user's regional settings, as in the window.
    std::setlocale(LC_ALL, "");
    std::vector<std::string_view> argumentos(argv + 1, argv + argc);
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
