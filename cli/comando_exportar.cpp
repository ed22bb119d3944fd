/*
 * Runs the export from the command line: it parses the arguments, imports the workbook into
 * memory, ticks every row and hands the rows with the flight data to EjecutarExportacion. Analizar
 * fills Opciones or returns an error text, which ends the command with status 2 before the system
 * or the workbook is touched. After that, a failure reported by the run or thrown as an exception
 * gives status 1. Messages go to standard error, and only the requested help goes to standard
 * output.
 */
#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include "base/error.h"
#include "base/pagina_codigos.h"
#include "base/regional.h"
#include "base/registry.h"
#include "base/sistema.h"
#include "base/texto.h"
#include "cli/comandos.h"
#include "cli/importar_con_clave.h"
#include "config/directorio_importacion.h"
#include "export/corrida_exportacion.h"
#include "export/fecha_vuelo.h"
#include "platform/entorno_sistema.h"

namespace manifiesto::cli {
namespace {

constexpr std::string_view kUsoExportar =
    "Uso: manifiesto-cli exportar LIBRO --vuelo V --fecha F [--tipo INGRESO|SALIDA]\n"
    "                             [--lugar L] [--directorio D] [--clave C]\n"
    "\n"
    "Lee LIBRO como lo hace \"Excel\", marca todas sus guias y escribe Manifest.txt, BL.txt y\n"
    "BLLine.txt como lo hace \"Procesar\".\n"
    "\n"
    "  --vuelo V        numero del vuelo\n"
    "  --fecha F        fecha del vuelo, como se escribe en la configuracion regional\n"
    "                   (por ejemplo 15/01/2024) o como aaaa-mm-dd\n"
    "  --tipo T         INGRESO (por defecto) o SALIDA\n"
    "  --lugar L        pais y ciudad del otro extremo (por defecto \"CL SCL\")\n"
    "  --directorio D   directorio donde se escriben los archivos; sin esta opcion, el\n"
    "                   directorio de importacion configurado (DOMIRA.INI, seccion VAN,\n"
    "                   clave IMPORTAR)\n"
    "  --clave C        la contraseña de un libro protegido con contraseña; sin esta opción\n"
    "                   se pregunta en la terminal, sin mostrarla (quien vea la lista de\n"
    "                   procesos del equipo puede leer la de esta opción)\n"
    "\n"
    "Estado de salida: 0 archivos escritos, 1 el proceso se detuvo con un mensaje,\n"
    "2 linea de comandos incorrecta.\n";

// The optional fields tell an option that was not given from one given with an empty value. Flight
// and date are required; the others have a default or a fallback.
struct Opciones {
    std::string libro;
    std::optional<std::string> vuelo;
    std::optional<std::string> fecha;
    // 0 is INGRESO and 1 is SALIDA, as Analizar sets it.
    int tipo = 0;
    std::string lugar = "CL SCL";
    std::optional<std::string> directorio;
    std::optional<std::string> clave;
};

// What the run tells the command line: its messages, on standard error.
class AvisosLineaComandos : public AvisosExportacion {
  public:
    void MensajeError(const std::string& mensaje, const std::string& detalles) override {
        // A long list comes whole: the details hold all of it, the message its start between
        // a first and a last line.
        if (detalles.empty()) {
            std::cerr << mensaje << '\n';
        } else {
            // With details, only the message's first and last lines are kept, around them:
            // "A\nb\nC" prints A, the details, then C.
            std::cerr << mensaje.substr(0, mensaje.find('\n')) << '\n'
                      << detalles << '\n'
                      << mensaje.substr(mensaje.rfind('\n') + 1) << '\n';
        }
    }
};

// Returns the status so that the caller can pass it straight on as its own.
int UsoIncorrecto(std::string_view motivo) {
    std::cerr << "manifiesto-cli exportar: " << motivo << "\n\n" << kUsoExportar;
    return 2;
}

// Fills opciones; an error text when the command line is wrong.
std::optional<std::string> Analizar(std::span<const std::string_view> argumentos,
                                    Opciones& opciones) {
    bool hayLibro = false;
    for (std::size_t i = 0; i < argumentos.size(); ++i) {
        std::string_view argumento = argumentos[i];
        // Anything not starting with two dashes is the workbook, even "-x". After a bare "--" the
        // next argument is the workbook whatever it looks like, so "-- --enero.xlsx" works;
        // arguments after that one are parsed as usual.
        if (!argumento.starts_with("--") || argumento == "--") {
            if (argumento == "--") {
                if (++i >= argumentos.size())
                    return "falta LIBRO despues de --";
                argumento = argumentos[i];
            }
            if (hayLibro)
                return "sobra el argumento \"" + std::string(argumento) + "\"";
            opciones.libro = argumento;
            hayLibro = true;
            continue;
        }
        std::string nombre(argumento);
        std::optional<std::string> valor;
        // Splits at the first equals sign only, so a value may hold others: "--clave=a=b" gives
        // "a=b".
        if (const auto igual = nombre.find('='); igual != std::string::npos) {
            valor = nombre.substr(igual + 1);
            nombre.resize(igual);
        } else if (i + 1 < argumentos.size()) {
            // Takes the next argument as the value and steps past it, even if it begins with
            // dashes.
            valor = std::string(argumentos[++i]);
        }
        // The name is checked before the value, so an unknown option at the end of the line is
        // reported as unknown and not as lacking its value.
        if (nombre != "--vuelo" && nombre != "--fecha" && nombre != "--tipo" &&
            nombre != "--lugar" && nombre != "--directorio" && nombre != "--clave")
            return "opcion desconocida " + nombre;
        if (!valor)
            return "falta el valor de " + nombre;
        // An option given twice keeps its last value.
        if (nombre == "--vuelo")
            opciones.vuelo = *valor;
        if (nombre == "--fecha")
            opciones.fecha = *valor;
        if (nombre == "--lugar")
            opciones.lugar = *valor;
        if (nombre == "--directorio")
            opciones.directorio = *valor;
        if (nombre == "--clave")
            opciones.clave = *valor;
        if (nombre == "--tipo") {
            // Compared in capitals, so "salida" is accepted; the error quotes the text as typed.
            const std::string tipo = MayusculasAscii(*valor);
            if (tipo != "INGRESO" && tipo != "SALIDA")
                return "--tipo debe ser INGRESO o SALIDA, no \"" + *valor + "\"";
            opciones.tipo = tipo == "INGRESO" ? 0 : 1;
        }
    }
    // Required arguments can only be checked after the loop, since options and workbook may come
    // in any order.
    if (!hayLibro)
        return "falta LIBRO";
    if (!opciones.vuelo)
        return "falta --vuelo";
    if (!opciones.fecha)
        return "falta --fecha";
    return std::nullopt;
}

// Finds the import directory from the configuration, for a run without --directorio.
std::string DirectorioConfigurado(Entorno& sistema, Registry& registro,
                                  const PaginaCodigosAnsi& ansi) {
    const EntornoConfiguracion entorno{registro, ansi, sistema.DirectorioWindows(),
                                       sistema.NombreBaseEjecutable(), sistema};
    return DirectorioImportacion(entorno);
}

}  // namespace

int ComandoExportar(std::span<const std::string_view> argumentos) {
    // Help is looked for before parsing, so it works without the required arguments. The search
    // stops at "--", after which "--help" can be a workbook's name.
    for (const auto argumento : argumentos) {
        if (argumento == "--")
            break;
        if (argumento == "--help" || argumento == "-h") {
            std::cout << kUsoExportar;
            return 0;
        }
    }
    Opciones opciones;
    if (const auto error = Analizar(argumentos, opciones))
        return UsoIncorrecto(*error);

    try {
        EntornoSistema sistema;
        // Read once, so that the import, the flight date and the export all follow the same
        // regional settings.
        const ConfiguracionRegional regional = sistema.Regional();
        const auto ansi = sistema.PaginaCodigos();
        // A yyyy-mm-dd date is given to the run as the user would type it.
        const auto iso = ConvertirFechaIso(*opciones.fecha);
        const std::string fecha = iso ? TextoFechaRegional(*iso, regional) : *opciones.fecha;

        // The whole workbook is read before the export starts; an exception during the import goes
        // to the catch below and the export is never run.
        FilasEnMemoria leidas;
        ImportarConClave(opciones.libro, leidas, regional, opciones.clave);
        // Nobody can tick rows here, so each is ticked whatever mark the import left on it.
        for (FilaGuia& fila : leidas.filas)
            fila.Marcar(true);

        const DatosVuelo vuelo{*opciones.vuelo, fecha, opciones.tipo, opciones.lugar};
        AvisosLineaComandos avisos;
        const auto registro = sistema.Registro();
        // The lambdas capture by reference and ansi and sistema are handed over from locals, so
        // those locals must outlive the run. The configured directory is looked up only if the run
        // asks for it and --directorio was not given.
        const EntornoExportacion entorno{
            .directorioImportacion =
                [&] {
                    return opciones.directorio ? *opciones.directorio
                                               : DirectorioConfigurado(sistema, *registro, *ansi);
                },
            .regional = [&] { return regional; },
            .ansi = *ansi,
            .sistema = sistema,
            .almacenRegistro = registro->UbicacionUsuario(),
        };
        // A false result becomes status 1; the run's own messages have gone through avisos.
        return EjecutarExportacion(vuelo, leidas.filas, avisos, entorno) ? 0 : 1;
    } catch (const std::exception& error) {
        std::cerr << TextoDeError(error) << '\n';
        return 1;
    }
}

}  // namespace manifiesto::cli
