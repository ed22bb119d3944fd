#include <cstdio>
#include <iostream>
#include <string>

#include "cli/comandos.h"
#include "config/error.h"
#include "config/lista_guias.h"
#include "import/importar_manifiesto.h"
#include "platform/regional.h"

namespace manifiesto::cli {

namespace {

constexpr std::string_view kAyuda =
    "Uso: manifiesto-cli leer LIBRO\n"
    "\n"
    "Lee la primera hoja del manifiesto LIBRO (.xlsx, .xlsm o .xls) como lo hace el boton\n"
    "\"Excel\" y muestra las guias que quedarian en la lista, en su orden, una por linea:\n"
    "  {\"awb\": \"...\", \"campos\": [\"Pais\", \"Ciudad\", \"Master\", \"Consignatario\",\n"
    "   \"Bultos\", \"Kilos\", \"Descripcion\", \"Embarcador\"], \"marcada\": true}\n"
    "Numeros y fechas siguen la configuracion regional (la del proceso en Linux).\n"
    "\n"
    "Si el libro no se puede leer, muestra las guias agregadas hasta ese punto y el mensaje\n"
    "en la salida de errores.\n"
    "Estado de salida: 0 leido, 1 error de lectura, 2 linea de comandos incorrecta.\n";

void AgregarJson(std::string& salida, std::string_view texto) {
    salida += '"';
    for (char c : texto) {
        switch (c) {
            case '"':
                salida += "\\\"";
                break;
            case '\\':
                salida += "\\\\";
                break;
            case '\n':
                salida += "\\n";
                break;
            case '\r':
                salida += "\\r";
                break;
            case '\t':
                salida += "\\t";
                break;
            default:
                if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
                    char escape[8];
                    std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned char>(c));
                    salida += escape;
                } else {
                    salida += c;
                }
        }
    }
    salida += '"';
}

std::string Json(const FilaGuia& fila) {
    std::string linea = "{\"awb\": ";
    AgregarJson(linea, fila.titulo);
    linea += ", \"campos\": [";
    for (std::size_t i = 0; i < fila.subItems.size(); ++i) {
        if (i > 0)
            linea += ", ";
        AgregarJson(linea, fila.subItems[i]);
    }
    linea += "], \"marcada\": ";
    linea += fila.marcada ? "true" : "false";
    linea += "}\n";
    return linea;
}

void Imprimir(const ListaGuiasEnMemoria& lista) {
    std::string salida;
    for (const auto& fila : lista.Filas()) {
        salida += Json(fila);
        if (salida.size() > (1u << 16)) {
            std::fwrite(salida.data(), 1, salida.size(), stdout);
            salida.clear();
        }
    }
    std::fwrite(salida.data(), 1, salida.size(), stdout);
    std::fflush(stdout);
}

}  // namespace

int ComandoLeer(std::span<const std::string_view> argumentos) {
    if (argumentos.size() == 1 && (argumentos[0] == "--help" || argumentos[0] == "-h")) {
        std::cout << kAyuda;
        return 0;
    }
    if (argumentos.size() != 1 || argumentos[0].empty() ||
        (argumentos[0].size() > 1 && argumentos[0].front() == '-')) {
        std::cerr << kAyuda;
        return 2;
    }
    ListaGuiasEnMemoria lista;
    try {
        ImportarManifiesto(std::string(argumentos[0]), lista, LeerConfiguracionRegional());
    } catch (const Error& e) {
        Imprimir(lista);
        std::cerr << e.what() << '\n';
        return 1;
    }
    Imprimir(lista);
    return 0;
}

}  // namespace manifiesto::cli
