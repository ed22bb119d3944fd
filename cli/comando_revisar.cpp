/*
 * Checks one workbook from the command line: the arguments are reduced to an optional password and
 * one path, the rows are imported into memory and ticked, RevisarGuias examines them, and its
 * result becomes JSON lines. The report is gathered in one string and written after the last step
 * expected to throw, so a failed import or check leaves stdout empty. Ticking has to come before
 * the check, because the totals are those of the ticked rows.
 */
#include <cstdio>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "base/error.h"
#include "base/regional.h"
#include "cli/comandos.h"
#include "cli/importar_con_clave.h"
#include "cli/json.h"
#include "import/sumidero_guias.h"
#include "revision/revision_guias.h"

namespace manifiesto::cli {
namespace {

constexpr std::string_view kAyuda =
    "Uso: manifiesto-cli revisar LIBRO [--clave CONTRASEÑA]\n"
    "\n"
    "Lee la primera hoja del manifiesto LIBRO (.xlsx, .xlsb, .xls, .ods, .csv u otro de los\n"
    "formatos que lee) como lo hace el botón\n"
    "\"Excel\", marca todas sus guías y avisa de las que probablemente están mal, antes de\n"
    "enviarlas: dígito de control de la guía o del Master, guías repetidas, consignatario,\n"
    "descripción o embarcador vacíos, y Bultos o Kilos dudosos, leídos y escritos como lo hace\n"
    "\"Procesar\". Muestra una línea JSON por aviso:\n"
    "  {\"awb\": \"...\", \"fila\": 1, \"tipo\": \"digito-control-guia\", \"texto\": \"...\"}\n"
    "(\"fila\" cuenta desde 1, en el orden de la lista) y una última línea con los totales de\n"
    "las guías marcadas, tal como irían en BLLine.txt:\n"
    "  {\"guias\": 5, \"bultos\": 56.000, \"kilos\": 1218.250, \"bultos_sin_sumar\": 0,\n"
    "   \"kilos_sin_sumar\": 0, \"filas_con_avisos\": 2}\n"
    "Los avisos no impiden nada: \"exportar\" escribe los mismos archivos con ellos o sin ellos.\n"
    "Números y fechas siguen la configuración regional (la del proceso en Linux).\n"
    "\n"
    "  --clave C   la contraseña de un libro protegido con contraseña; sin esta opción se\n"
    "              pregunta en la terminal, sin mostrarla (quien vea la lista de procesos del\n"
    "              equipo puede leer la de esta opción)\n"
    "\n"
    "Si el libro no se puede leer, no muestra nada y deja el mensaje en la salida de errores.\n"
    "Estado de salida: 0 revisado (con avisos o sin ellos), 1 error de lectura, 2 línea de\n"
    "comandos incorrecta.\n";

void AgregarAviso(std::string& salida, const AvisoFila& aviso) {
    // The row index counts from 0 and is shown from 1, so index 0 prints as 1. Texts go through
    // AgregarJson, which adds quotes and escapes, so a quote or line break inside a guide number
    // cannot break the one-line-per-warning layout.
    salida += "{\"awb\": ";
    AgregarJson(salida, aviso.guia);
    salida += ", \"fila\": " + std::to_string(aviso.fila + 1) + ", \"tipo\": ";
    AgregarJson(salida, NombreTipoAviso(aviso.aviso.tipo));
    salida += ", \"texto\": ";
    AgregarJson(salida, aviso.aviso.texto);
    salida += "}\n";
}

void AgregarTotales(std::string& salida, const TotalesRevision& totales) {
    // Texto() goes in without quotes, so what it returns has to be a valid JSON number by itself,
    // with a point for decimals whatever the regional settings say.
    salida += "{\"guias\": " + std::to_string(totales.guias) +
              ", \"bultos\": " + totales.bultos.Texto() + ", \"kilos\": " + totales.kilos.Texto() +
              ", \"bultos_sin_sumar\": " + std::to_string(totales.bultosSinSumar) +
              ", \"kilos_sin_sumar\": " + std::to_string(totales.kilosSinSumar) +
              ", \"filas_con_avisos\": " + std::to_string(totales.filasConAvisos) + "}\n";
}

}  // namespace

int ComandoRevisar(std::span<const std::string_view> todos) {
    // Help is recognised only as the sole argument; "--help LIBRO" falls through to the test below
    // and ends with status 2.
    if (todos.size() == 1 && (todos[0] == "--help" || todos[0] == "-h")) {
        std::cout << kAyuda;
        return 0;
    }
    std::vector<std::string_view> argumentos(todos.begin(), todos.end());
    std::optional<std::string> clave;
    // TomarOpcionClave must run before the count is tested, since it shortens the list: "LIBRO
    // --clave X" goes from three entries to one. A second --clave stays behind and fails the test.
    // A leading dash followed by more text is refused as an unknown option, while a lone "-"
    // passes as a name.
    if (!TomarOpcionClave(argumentos, clave) || argumentos.size() != 1 || argumentos[0].empty() ||
        (argumentos[0].size() > 1 && argumentos[0].front() == '-')) {
        std::cerr << kAyuda;
        return 2;
    }
    try {
        const ConfiguracionRegional regional = LeerConfiguracionRegional();
        FilasEnMemoria lista;
        // Totals of part of a manifest would pass for the manifest's: on any error nothing is
        // shown.
        ImportarConClave(std::string(argumentos[0]), lista, regional, clave);
        std::vector<FilaRevision> filas;
        filas.reserve(lista.filas.size());
        for (FilaGuia& fila : lista.filas) {
            fila.Marcar(true);  // as "exportar": every row ticked
            filas.emplace_back(fila);
        }
        // The import was given these same regional settings, so both steps agree on the decimal
        // separator.
        const ResultadoRevision resultado = RevisarGuias(filas, regional.separadorDecimal);

        std::string salida;
        for (const AvisoFila& aviso : resultado.avisos)
            AgregarAviso(salida, aviso);
        AgregarTotales(salida, resultado.totales);
        // The flush hands the block to the system before the status is returned.
        std::fwrite(salida.data(), 1, salida.size(), stdout);
        std::fflush(stdout);
    } catch (const std::exception& e) {
        // Memory running out included: a message, never an abort.
        std::cerr << TextoDeError(e) << '\n';
        return 1;
    }
    return 0;
}

}  // namespace manifiesto::cli
