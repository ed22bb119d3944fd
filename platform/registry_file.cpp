#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "base/error.h"
#include "base/motivo_sistema.h"
#include "platform/documento_reg.h"
#include "platform/registro_archivo.h"

namespace manifiesto {
namespace {

constexpr std::string_view kRaizUsuario = "HKEY_CURRENT_USER";
constexpr std::string_view kRaizMaquina = "HKEY_LOCAL_MACHINE";

std::string Motivo(int codigo) {
    return MotivoErrno(codigo);
}

// The file or its folder cannot be written: a key then cannot be created, while a text that
// cannot be read, or a change that would alter other values, is the user's to see.
class ErrorEscritura : public Error {
  public:
    using Error::Error;
};

// Where a replacement is written before it takes the file's place: the file's name, this
// marker and mkostemp's six characters.
constexpr std::string_view kMarcaTemporal = ".nuevo-";

// A file descriptor that is closed when it goes.
class Descriptor {
  public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0)
            close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int Fd() const { return fd_; }
    int Soltar() {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }

  private:
    int fd_;
};

// Why a name that exists is not a file the store can read: a FIFO or a device would block
// the read, or never end it.
std::string NoEsArchivo(mode_t modo) {
    if (S_ISDIR(modo))
        return "es una carpeta, no un archivo";
    if (S_ISFIFO(modo))
        return "es una tubería (FIFO), no un archivo";
    if (S_ISCHR(modo) || S_ISBLK(modo))
        return "es un dispositivo, no un archivo";
    if (S_ISSOCK(modo))
        return "es un socket, no un archivo";
    return "no es un archivo común";
}

// The file opened for reading; nothing when it does not exist yet. Only a regular file is
// read: the open does not wait for a FIFO's writer, and anything but a file is refused.
std::optional<Descriptor> AbrirRegistro(const std::string& ruta) {
    Descriptor fd(open(ruta.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (fd.Fd() < 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            return std::nullopt;
        throw Error("No se puede leer el registro \"" + ruta + "\": " + Motivo(errno) + ".");
    }
    struct stat datos {};
    if (fstat(fd.Fd(), &datos) != 0)
        throw Error("No se puede leer el registro \"" + ruta + "\": " + Motivo(errno) + ".");
    if (!S_ISREG(datos.st_mode)) {
        throw Error("No se puede leer el registro \"" + ruta + "\": " + NoEsArchivo(datos.st_mode) +
                    ".");
    }
    const int banderas = fcntl(fd.Fd(), F_GETFL);
    if (banderas >= 0)
        fcntl(fd.Fd(), F_SETFL, banderas & ~O_NONBLOCK);
    return std::optional<Descriptor>(std::in_place, fd.Soltar());
}

// The file read in pieces from an open descriptor.
class FuenteArchivo : public FuenteBytes {
  public:
    FuenteArchivo(int fd, const std::string& ruta) : fd_(fd), ruta_(ruta) {}
    std::size_t Leer(char* destino, std::size_t maximo) override {
        for (;;) {
            const ssize_t leidos = read(fd_, destino, maximo);
            if (leidos >= 0)
                return static_cast<std::size_t>(leidos);
            if (errno != EINTR) {
                throw Error("No se puede leer el registro \"" + ruta_ + "\": " + Motivo(errno) +
                            ".");
            }
        }
    }

  private:
    int fd_;
    const std::string& ruta_;
};

// Runs `consulta` on the file's bytes, or on no bytes when it does not exist yet.
template <typename Consulta>
auto ConsultarArchivo(const std::string& ruta, Consulta consulta) {
    const auto fd = AbrirRegistro(ruta);
    if (!fd) {
        FuenteMemoria vacia({});
        return consulta(static_cast<FuenteBytes&>(vacia));
    }
    FuenteArchivo fuente(fd->Fd(), ruta);
    return consulta(static_cast<FuenteBytes&>(fuente));
}

void EscribirTodo(int fd, std::string_view bytes, const std::string& ruta) {
    while (!bytes.empty()) {
        const ssize_t escritos = write(fd, bytes.data(), bytes.size());
        if (escritos < 0) {
            if (errno == EINTR)
                continue;
            throw ErrorEscritura("No se puede guardar el registro \"" + ruta +
                                 "\": " + Motivo(errno));
        }
        bytes.remove_prefix(static_cast<std::size_t>(escritos));
    }
}

using Escritor = std::function<void(std::string_view)>;

// Replaces the file whole: a reader sees the old text or the new, never a mix, and a failure
// half-way leaves the old file as it was. `llenar` writes the new bytes through the function
// it is given; `comprobar` reads the new file before it takes the old one's place.
void ReemplazarArchivo(const std::string& ruta, mode_t modo,
                       const std::function<void(const Escritor&)>& llenar,
                       const std::function<void(const std::string&)>& comprobar) {
    std::string plantilla = ruta + std::string(kMarcaTemporal) + "XXXXXX";
    Descriptor fd(mkostemp(plantilla.data(), O_CLOEXEC));
    if (fd.Fd() < 0) {
        throw ErrorEscritura("No se puede guardar el registro \"" + ruta + "\": " + Motivo(errno));
    }
    try {
        llenar([&](std::string_view bytes) { EscribirTodo(fd.Fd(), bytes, ruta); });
        if (fchmod(fd.Fd(), modo) != 0 || fsync(fd.Fd()) != 0 || close(fd.Soltar()) != 0) {
            throw ErrorEscritura("No se puede guardar el registro \"" + ruta +
                                 "\": " + Motivo(errno));
        }
        comprobar(plantilla);
        if (rename(plantilla.c_str(), ruta.c_str()) != 0) {
            throw ErrorEscritura("No se puede guardar el registro \"" + ruta +
                                 "\": " + Motivo(errno));
        }
    } catch (...) {
        unlink(plantilla.c_str());
        throw;
    }
    // The rename itself reaches the disk with the folder.
    const std::string carpeta = std::filesystem::path(ruta).parent_path().string();
    Descriptor dir(
        open(carpeta.empty() ? "." : carpeta.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.Fd() >= 0)
        fsync(dir.Fd());
}

// mkostemp's six characters.
bool SufijoTemporal(std::string_view sufijo) {
    return sufijo.size() == 6 && std::all_of(sufijo.begin(), sufijo.end(), [](char c) {
               return std::isalnum(static_cast<unsigned char>(c)) != 0;
           });
}

// Replacements left by writers that died before their rename. Every writer makes its
// temporary file while it holds the lock, so under the lock no other writer has one.
// Earlier versions named them the file's name, a point and the six characters alone; of
// those, a name whose six characters are all small letters is left, as it may be a copy
// the user made ("registry.reg.backup").
void BorrarTemporalesHuerfanos(const std::string& ruta) {
    const std::filesystem::path camino(ruta);
    const std::string nombre = camino.filename().string();
    std::error_code error;
    std::filesystem::directory_iterator carpeta(
        camino.has_parent_path() ? camino.parent_path() : std::filesystem::path("."), error);
    for (; !error && carpeta != std::filesystem::directory_iterator(); carpeta.increment(error)) {
        const std::string otro = carpeta->path().filename().string();
        if (otro.size() <= nombre.size() || otro.compare(0, nombre.size(), nombre) != 0)
            continue;
        const std::string_view resto = std::string_view(otro).substr(nombre.size());
        const bool propio = resto.starts_with(kMarcaTemporal) &&
                            SufijoTemporal(resto.substr(kMarcaTemporal.size()));
        const bool anterior = resto.size() == 7 && resto[0] == '.' &&
                              SufijoTemporal(resto.substr(1)) &&
                              !std::all_of(resto.begin() + 1, resto.end(),
                                           [](char c) { return c >= 'a' && c <= 'z'; });
        std::error_code tipo;
        if ((propio || anterior) && carpeta->is_regular_file(tipo) && !carpeta->is_symlink(tipo))
            unlink(carpeta->path().c_str());
    }
}

// Where a change is written: the file, or the file that a symbolic link at its name points
// to, so that the link stays. A link to nothing is refused rather than followed: creating its
// target would put the settings wherever the link says (a folder of a disk not mounted yet,
// say, which the file would then hide), and replacing the link would cut it from the file the
// user meant; either way the settings would go where nobody looks for them.
std::string DestinoDeEscritura(const std::string& archivo) {
    struct stat datos {};
    if (lstat(archivo.c_str(), &datos) != 0 || !S_ISLNK(datos.st_mode))
        return archivo;
    std::error_code error;
    const auto destino = std::filesystem::canonical(archivo, error);
    if (!error)
        return destino.string();
    if (error == std::errc::no_such_file_or_directory || error == std::errc::not_a_directory) {
        std::error_code otro;
        const auto apunta = std::filesystem::read_symlink(archivo, otro).string();
        throw Error("No se puede guardar en el registro \"" + archivo +
                    "\": es un enlace simbólico a \"" + apunta +
                    "\", que no existe. Cree ese archivo o corrija el enlace. No se ha modificado "
                    "nada.");
    }
    throw Error("No se puede guardar en el registro \"" + archivo + "\": " + MotivoSistema(error) +
                ". No se ha modificado nada.");
}

Error SinAlterarOtros(const CambioReg& cambio, const std::string& ruta) {
    const std::string que = cambio.nombre
                                ? "el valor \"" + std::string(*cambio.nombre) + "\" de la clave \""
                                : "la clave \"";
    return Error("No se puede guardar " + que + std::string(cambio.ruta) + "\" en el registro \"" +
                 ruta + "\" sin alterar otros valores. El archivo no se ha modificado.");
}

// Makes the change to the file's latest text under an exclusive lock, and writes the result
// when it changed something. The file is read twice and the result once more, in pieces:
// memory stays small whatever the size of the file. A text that cannot be read, or a result
// that would not read back as meant, throws before the file is replaced.
void Modificar(const std::string& archivo, const CambioReg& cambio) {
    const std::string ruta = DestinoDeEscritura(archivo);
    // A name that cannot even be read (a loop of links, a name too long, a FIFO) is reported
    // as such, before its folder or lock fail and it passes for a key that cannot be created.
    AbrirRegistro(ruta);
    std::error_code error;
    const auto carpeta = std::filesystem::path(ruta).parent_path();
    if (!carpeta.empty()) {
        std::filesystem::create_directories(carpeta, error);
        if (error) {
            throw ErrorEscritura("No se puede crear la carpeta del registro \"" + carpeta.string() +
                                 "\": " + MotivoSistema(error));
        }
    }
    // The lock is on a file of its own: the registry file is replaced, not rewritten, and a
    // lock on the replaced file would guard nothing.
    const std::string rutaCandado = ruta + ".lock";
    Descriptor candado(open(rutaCandado.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
    if (candado.Fd() < 0) {
        throw ErrorEscritura("No se puede bloquear el registro \"" + ruta + "\": " + Motivo(errno));
    }
    while (flock(candado.Fd(), LOCK_EX) != 0) {
        if (errno != EINTR) {
            throw ErrorEscritura("No se puede bloquear el registro \"" + ruta +
                                 "\": " + Motivo(errno));
        }
    }
    BorrarTemporalesHuerfanos(ruta);
    const auto original = AbrirRegistro(ruta);
    // Runs `paso` on the file's bytes from their start.
    const auto desdeElPrincipio = [&](auto paso) {
        if (!original) {
            FuenteMemoria vacia({});
            return paso(static_cast<FuenteBytes&>(vacia));
        }
        if (lseek(original->Fd(), 0, SEEK_SET) != 0)
            throw Error("No se puede leer el registro \"" + ruta + "\": " + Motivo(errno) + ".");
        FuenteArchivo fuente(original->Fd(), ruta);
        return paso(static_cast<FuenteBytes&>(fuente));
    };
    const auto plan = desdeElPrincipio(
        [&](FuenteBytes& fuente) { return PlanearCambioReg(fuente, cambio, ruta); });
    if (!plan)
        return;
    struct stat datos {};
    const mode_t modo =
        original && fstat(original->Fd(), &datos) == 0 ? (datos.st_mode & 07777) : 0600;
    ReemplazarArchivo(
        ruta, modo,
        [&](const Escritor& escribir) {
            desdeElPrincipio([&](FuenteBytes& fuente) {
                AplicarCambioReg(fuente, *plan, escribir);
                return 0;
            });
        },
        [&](const std::string& temporal) {
            bool bien = false;
            try {
                bien = ConsultarArchivo(temporal, [&](FuenteBytes& fuente) {
                    if (!cambio.nombre)
                        return ExisteClaveReg(fuente, cambio.ruta, ruta);
                    const ValorRegistro valor =
                        LeerValorReg(fuente, cambio.ruta, *cambio.nombre, ruta);
                    return valor.tipo == ValorRegistro::Tipo::Texto && valor.texto == cambio.texto;
                });
            } catch (const Error&) {
            }
            if (!bien)
                throw SinAlterarOtros(cambio, ruta);
        });
}  // the lock goes with its descriptor

std::string Completa(std::string_view raiz, std::string_view ruta) {
    return std::string(raiz) + "\\" + std::string(ruta);
}

class ClaveEnArchivo : public RegistryKey {
  public:
    ClaveEnArchivo(std::string archivo, std::string ruta, bool soloLectura)
        : archivo_(std::move(archivo)), ruta_(std::move(ruta)), soloLectura_(soloLectura) {}

    ValorRegistro Leer(std::string_view nombre) const override {
        ValorRegistro valor = ConsultarArchivo(archivo_, [&](FuenteBytes& fuente) {
            return LeerValorReg(fuente, ruta_, nombre, archivo_);
        });
        // A NUL would end the text wherever it goes next (a path, a message) without a word.
        if (const auto nul = valor.texto.find('\0'); nul != std::string::npos) {
            throw Error("El valor \"" + std::string(nombre) + "\" de la clave \"" + ruta_ +
                        "\" del registro \"" + archivo_ +
                        "\" tiene un carácter nulo (NUL) tras \"" + valor.texto.substr(0, nul) +
                        "\", que un valor de texto no puede llevar. Corrija el valor en el "
                        "archivo.");
        }
        return valor;
    }
    void Escribir(std::string_view nombre, std::string_view texto) override {
        if (soloLectura_) {
            throw Error("El registro \"" + archivo_ + "\" es de solo lectura");
        }
        Modificar(archivo_, {ruta_, nombre, texto});
    }
    std::vector<std::string> SubClaves() const override {
        return ConsultarArchivo(
            archivo_, [&](FuenteBytes& fuente) { return SubClavesReg(fuente, ruta_, archivo_); });
    }

  private:
    std::string archivo_;
    std::string ruta_;
    bool soloLectura_;
};

}  // namespace

RegistroEnArchivo::RegistroEnArchivo(std::string archivoUsuario, std::string archivoMaquina)
    : archivoUsuario_(std::move(archivoUsuario)), archivoMaquina_(std::move(archivoMaquina)) {}

std::unique_ptr<RegistryKey> RegistroEnArchivo::Abrir(RaizRegistro raiz, std::string_view ruta,
                                                      Modo modo) {
    const bool usuario = raiz == RaizRegistro::UsuarioActual;
    const std::string& archivo = usuario ? archivoUsuario_ : archivoMaquina_;
    const std::string completa = Completa(usuario ? kRaizUsuario : kRaizMaquina, ruta);
    if (modo == Modo::Lectura || !usuario) {
        // The machine's keys are never created, as a user cannot create them on Windows.
        if (modo == Modo::Crear)
            return nullptr;
        const bool existe = ConsultarArchivo(archivo, [&](FuenteBytes& fuente) {
            return ExisteClaveReg(fuente, completa, archivo);
        });
        if (!existe)
            return nullptr;
        return std::make_unique<ClaveEnArchivo>(archivo, completa, !usuario);
    }
    try {
        Modificar(archivo, {completa, std::nullopt, {}});
    } catch (const ErrorEscritura&) {
        // A file that cannot be written only means the key cannot be created.
        return nullptr;
    }
    return std::make_unique<ClaveEnArchivo>(archivo, completa, false);
}

std::string RegistroEnArchivo::ArchivoUsuarioPredeterminado() {
    std::filesystem::path carpeta;
    // A relative XDG_CONFIG_HOME is invalid and ignored, as the base directory rules say.
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg != nullptr && xdg[0] == '/') {
        carpeta = xdg;
    } else {
        const char* casa = std::getenv("HOME");
        std::string inicio = casa != nullptr ? casa : "";
        if (inicio.empty()) {
            if (const passwd* usuario = getpwuid(getuid()); usuario != nullptr) {
                inicio = usuario->pw_dir;
            }
        }
        carpeta = std::filesystem::path(inicio) / ".config";
    }
    return (carpeta / "Talvenor" / "registry.reg").string();
}

std::string RegistroEnArchivo::ArchivoMaquinaPredeterminado() {
    if (const char* propio = std::getenv("MANIFIESTO_REGISTRO_MAQUINA");
        propio != nullptr && propio[0] != '\0') {
        return propio;
    }
    return "/etc/talvenor/registry.reg";
}

std::unique_ptr<Registry> RegistroDelSistema() {
    return std::make_unique<RegistroEnArchivo>(RegistroEnArchivo::ArchivoUsuarioPredeterminado(),
                                               RegistroEnArchivo::ArchivoMaquinaPredeterminado());
}

}  // namespace manifiesto
