/*
 * Turns a message into an xdg-email command line, runs it and reports a nonzero exit code as an
 * Error. Enviar builds the vector with Argumentos and hands it to ejecutor_, which by default is
 * EjecutarSinShell. No shell parses the vector, so quotes, spaces and line breaks in the message
 * reach the program unchanged.
 */
#include "platform/correo/posix/envio_xdg_email.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "base/error.h"

extern char** environ;

namespace manifiesto {

namespace {

std::string MotivoSalida(int codigo) {
    // The exit codes xdg-email documents.
    switch (codigo) {
        case 1:
            return "los datos del mensaje no son válidos";
        case 2:
            return "no se encuentra uno de los archivos adjuntos";
        case 3:
            return "falta un programa que xdg-email necesita";
        case 4:
            return "el programa de correo no pudo abrir el mensaje";
        case 5:
            return "no hay permiso para leer uno de los archivos adjuntos";
        // Deaths by signal also land here, as the 128-based codes that EjecutarSinShell makes.
        default:
            return "terminó con el código " + std::to_string(codigo);
    }
}

}  // namespace

int EjecutarSinShell(const std::vector<std::string>& argumentos) {
    if (argumentos.empty())
        throw Error("No se indicó el programa a ejecutar");
    std::vector<char*> argv;
    argv.reserve(argumentos.size() + 1);
    // These pointers borrow the strings of argumentos, which must stay unchanged until the spawn
    // returns.
    for (const std::string& a : argumentos)
        argv.push_back(const_cast<char*>(a.c_str()));
    // posix_spawnp finds the end of the vector by this null, the extra place reserved above.
    argv.push_back(nullptr);

    pid_t pid = 0;
    // The error comes back as the result, not in errno. POSIX also lets a failed exec appear as
    // the child's exit status 127, which then goes to the caller as an ordinary code.
    const int fallo = posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ);
    if (fallo == ENOENT) {
        throw Error("No se encuentra el programa \"" + argumentos[0] +
                    "\" para pasar el mensaje al programa de correo (instale xdg-utils)");
    }
    if (fallo != 0) {
        throw Error("No se puede ejecutar \"" + argumentos[0] + "\": " + std::strerror(fallo));
    }
    int estado = 0;
    // A signal handled by this process can interrupt the wait; trying again keeps the child from
    // being left unreaped.
    while (waitpid(pid, &estado, 0) < 0) {
        if (errno != EINTR) {
            throw Error("No se puede esperar a \"" + argumentos[0] + "\": " + std::strerror(errno));
        }
    }
    if (WIFEXITED(estado))
        return WEXITSTATUS(estado);
    // Follows the shells' convention: a child killed by SIGKILL, signal 9, gives 137.
    return 128 + (WIFSIGNALED(estado) ? WTERMSIG(estado) : 0);
}

EnvioXdgEmail::EnvioXdgEmail(std::string programa, EjecutorPrograma ejecutor)
    : programa_(std::move(programa)), ejecutor_(std::move(ejecutor)) {}

std::vector<std::string> EnvioXdgEmail::Argumentos(const MensajeCorreo& mensaje) const {
    std::vector<std::string> args{programa_, "--utf8"};
    // Every value goes behind its own option, so no text of the message can pass for an
    // option. xdg-email refuses an empty value, and an empty one carries nothing: left out.
    auto opcion = [&args](const char* nombre, const std::string& valor) {
        if (valor.empty())
            return;
        args.emplace_back(nombre);
        args.push_back(valor);
    };
    // One option per recipient, in message order: Para \"a@x\" and then Copia \"b@x\" give --to
    // a@x --cc b@x.
    for (const DestinatarioCorreo& d : mensaje.destinatarios) {
        switch (d.tipo) {
            case TipoDestinatario::Para:
                opcion("--to", d.direccion);
                break;
            case TipoDestinatario::Copia:
                opcion("--cc", d.direccion);
                break;
            case TipoDestinatario::CopiaOculta:
                opcion("--bcc", d.direccion);
                break;
        }
    }
    opcion("--subject", mensaje.asunto);
    opcion("--body", mensaje.cuerpo);
    // The composer attaches under the file's own name: a display name cannot travel this way.
    // An empty file name stays in, so that xdg-email reports it.
    for (const AdjuntoCorreo& a : mensaje.adjuntos) {
        args.emplace_back("--attach");
        args.push_back(a.archivo);
    }
    return args;
}

bool EnvioXdgEmail::Enviar(const MensajeCorreo& mensaje) {
    // With the default ejecutor_ this blocks until the program exits. An Error thrown while
    // starting it passes through as it is.
    const int codigo = ejecutor_(Argumentos(mensaje));
    if (codigo != 0) {
        throw Error("No se pudo pasar el mensaje al programa de correo: " + MotivoSalida(codigo));
    }
    return true;
}

}  // namespace manifiesto
