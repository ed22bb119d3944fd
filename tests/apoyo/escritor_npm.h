#pragma once

#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>

// Workbooks written for a test by SheetJS (and encrypted by officecrypto-tool), the independent
// writers of tests/escritores, installed there by scripts/preparar. See escribir_libro.js for the
// formats and the JSON a book is given as.
namespace manifiesto::prueba {

inline std::string CarpetaEscritoresNpm() {
#ifdef MANIFIESTO_FUENTES
    return std::string(MANIFIESTO_FUENTES) + "/tests/escritores";
#else
    return "tests/escritores";
#endif
}

// False where node or the packages are missing (a Windows build's tests run under Wine, with
// no node): the test then skips with a reason.
inline bool HayEscritorNpm() {
#ifdef _WIN32
    return false;
#else
    const std::string orden = "command -v node >/dev/null 2>&1 && test -d '" +
                              CarpetaEscritoresNpm() + "/node_modules/xlsx'";
    return std::system(orden.c_str()) == 0;
#endif
}

inline constexpr std::string_view kSinEscritorNpm =
    "faltan node o los paquetes de tests/escritores (scripts/preparar los instala)";

// Writes `libro` (the JSON of escribir_libro.js) as `formato` to `salida`; with a `clave`, the
// .xlsx is encrypted with it, the `cifrado` escribir_libro.js names ("agile", the default, or
// "standard"). Returns false when the writer fails (its message on stderr).
inline bool EscribirConNpm(std::string_view formato, const std::string& salida,
                           std::string_view libro, std::string_view clave = {},
                           std::string_view cifrado = {}) {
    const std::string json = salida + ".json";
    std::ofstream(json, std::ios::binary) << libro;
    std::string orden = "node '" + CarpetaEscritoresNpm() + "/escribir_libro.js' '" +
                        std::string(formato) + "' '" + salida + "'";
    if (!clave.empty())
        orden += " --clave '" + std::string(clave) + "'";
    if (!clave.empty() && !cifrado.empty())
        orden += " --cifrado '" + std::string(cifrado) + "'";
    orden += " < '" + json + "'";
    const bool bien = std::system(orden.c_str()) == 0;
    std::remove(json.c_str());
    return bien;
}

// officecrypto-tool's decryption of the workbook `entrada` (.xlsx or .xls) with `clave`, written
// to `salida`. False when it fails (its message on stderr).
inline bool DescifrarConNpm(const std::string& entrada, const std::string& salida,
                            std::string_view clave) {
    const std::string orden = "node '" + CarpetaEscritoresNpm() +
                              "/escribir_libro.js' --descifrar '" + entrada + "' '" + salida +
                              "' --clave '" + std::string(clave) + "'";
    return std::system(orden.c_str()) == 0;
}

}  // namespace manifiesto::prueba
