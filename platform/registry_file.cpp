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
#include <string>
#include <system_error>
#include <vector>

#include "base/error.h"
#include "platform/documento_reg.h"
#include "platform/registro_archivo.h"

namespace manifiesto {
namespace {

constexpr std::string_view kRaizUsuario = "HKEY_CURRENT_USER";
constexpr std::string_view kRaizMaquina = "HKEY_LOCAL_MACHINE";

std::string Motivo(int codigo) {
    return std::strerror(codigo);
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

// The file's bytes; empty when it does not exist yet.
std::string LeerBytes(const std::string& ruta) {
    Descriptor fd(open(ruta.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.Fd() < 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            return {};
        throw Error("No se puede leer el registro \"" + ruta + "\": " + Motivo(errno));
    }
    std::string bytes;
    char bloque[65536];
    for (;;) {
        const ssize_t leidos = read(fd.Fd(), bloque, sizeof bloque);
        if (leidos == 0)
            break;
        if (leidos < 0) {
            if (errno == EINTR)
                continue;
            throw Error("No se puede leer el registro \"" + ruta + "\": " + Motivo(errno));
        }
        bytes.append(bloque, static_cast<std::size_t>(leidos));
    }
    return bytes;
}

DocumentoReg LeerDocumento(const std::string& ruta) {
    return DocumentoReg::Interpretar(LeerBytes(ruta), ruta);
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

// Replaces the file whole: a reader sees the old text or the new, never a mix, and a failure
// half-way leaves the old file as it was.
void ReemplazarArchivo(const std::string& ruta, std::string_view bytes, mode_t modo) {
    std::string plantilla = ruta + std::string(kMarcaTemporal) + "XXXXXX";
    Descriptor fd(mkostemp(plantilla.data(), O_CLOEXEC));
    if (fd.Fd() < 0) {
        throw ErrorEscritura("No se puede guardar el registro \"" + ruta + "\": " + Motivo(errno));
    }
    try {
        EscribirTodo(fd.Fd(), bytes, ruta);
        if (fchmod(fd.Fd(), modo) != 0 || fsync(fd.Fd()) != 0 || close(fd.Soltar()) != 0 ||
            rename(plantilla.c_str(), ruta.c_str()) != 0) {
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

// Makes the change to the file's latest text under an exclusive lock, and writes the result
// when it changed something. A text that cannot be read, or a result that would read back
// otherwise than meant, throws before anything is written.
void Modificar(const std::string& archivo, const CambioReg& cambio) {
    // A link to the file is followed, so the link stays and its target is updated.
    std::string ruta = archivo;
    std::error_code error;
    if (std::filesystem::is_symlink(ruta, error)) {
        const auto destino = std::filesystem::weakly_canonical(ruta, error);
        if (!error)
            ruta = destino.string();
    }
    const auto carpeta = std::filesystem::path(ruta).parent_path();
    if (!carpeta.empty()) {
        std::filesystem::create_directories(carpeta, error);
        if (error) {
            throw ErrorEscritura("No se puede crear la carpeta del registro \"" + carpeta.string() +
                                 "\": " + error.message());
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
    DocumentoReg documento = LeerDocumento(ruta);
    const auto bytes = BytesConCambio(documento, cambio, ruta);
    if (!bytes)
        return;
    struct stat datos {};
    const mode_t modo = stat(ruta.c_str(), &datos) == 0 ? (datos.st_mode & 07777) : 0600;
    ReemplazarArchivo(ruta, *bytes, modo);
}  // the lock goes with its descriptor

std::string Completa(std::string_view raiz, std::string_view ruta) {
    return std::string(raiz) + "\\" + std::string(ruta);
}

class ClaveEnArchivo : public RegistryKey {
  public:
    ClaveEnArchivo(std::string archivo, std::string ruta, bool soloLectura)
        : archivo_(std::move(archivo)), ruta_(std::move(ruta)), soloLectura_(soloLectura) {}

    ValorRegistro Leer(std::string_view nombre) const override {
        return LeerDocumento(archivo_).Valor(ruta_, nombre);
    }
    void Escribir(std::string_view nombre, std::string_view texto) override {
        if (soloLectura_) {
            throw Error("El registro \"" + archivo_ + "\" es de solo lectura");
        }
        Modificar(archivo_, {ruta_, nombre, texto});
    }
    std::vector<std::string> SubClaves() const override {
        return LeerDocumento(archivo_).SubClaves(ruta_);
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
        if (!LeerDocumento(archivo).Existe(completa))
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
