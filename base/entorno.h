#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>

#include "base/pagina_codigos.h"
#include "base/regional.h"
#include "base/registry.h"

namespace manifiesto {

// The local date and time of day, as the user's clock shows them.
struct MomentoLocal {
    int anio = 0;
    int mes = 0;  // 1 to 12
    int dia = 0;  // 1 to 31
    int hora = 0;
    int minuto = 0;
};

// A hold on a lock file; destroying it lets go of the lock and removes the file.
class Bloqueo {
  public:
    virtual ~Bloqueo() = default;
    // False where the system offers no lock there (a folder that cannot be written or that
    // is missing, a file system without locks): the holder goes on without one.
    virtual bool Efectivo() const = 0;
};

// A file being written from its start. Each call throws std::filesystem::filesystem_error
// naming the file, with the reason of the very call that failed. Destroying it without
// Cerrar() closes the file and ignores what goes wrong then.
class ArchivoEscritura {
  public:
    virtual ~ArchivoEscritura() = default;
    virtual void Escribir(std::string_view bytes) = 0;
    // Hands what is still buffered to the system; nothing more may be written afterwards.
    virtual void Cerrar() = 0;
};

// A file open for reading, which others may read meanwhile but not write. LeerTodo() throws
// std::filesystem::filesystem_error naming the file, with the reason of the call that failed
// (a value of 0 when the system gave none).
class ArchivoLectura {
  public:
    virtual ~ArchivoLectura() = default;
    // What is left of the file, to its end.
    virtual std::string LeerTodo() = 0;
};

// Everything the domain asks of the machine it runs on, passed in by whoever starts the
// program (the real system) or a test (a wrapper around it, or a file system in memory).
// Calls about files throw std::filesystem::filesystem_error naming the path when the system
// refuses, unless their comment says otherwise.
class Entorno {
  public:
    virtual ~Entorno() = default;

    // The local date and time now.
    virtual MomentoLocal Ahora() = 0;

    // An existing file, for reading; throws as ArchivoLectura says when it cannot be opened.
    virtual std::unique_ptr<ArchivoLectura> AbrirArchivo(const std::filesystem::path& ruta) = 0;
    // A new file in place of any of that name (created empty, then written by the caller).
    virtual std::unique_ptr<ArchivoEscritura> CrearArchivo(const std::filesystem::path& ruta) = 0;
    // Sends a file's contents to the disk (fsync; FlushFileBuffers on Windows).
    virtual void SincronizarArchivo(const std::filesystem::path& archivo) = 0;
    // Sends a folder's entries to the disk, so that the names created, renamed or removed in
    // it stay as they are after a crash; does nothing where renames reach the disk themselves.
    virtual void SincronizarCarpeta(const std::filesystem::path& carpeta) = 0;
    // Gives a file another name in the same folder, replacing a file of that name in one step.
    virtual void Renombrar(const std::filesystem::path& desde,
                           const std::filesystem::path& hacia) = 0;
    // Removes a file; nothing when there is none.
    virtual void Borrar(const std::filesystem::path& archivo) = 0;

    // An exclusive hold on a lock file, which makes saves into one folder take turns between
    // threads, processes and, through the file server, machines; the system lets go of it when
    // its holder dies, however it dies. One try: nullptr when someone else holds it. The file
    // is made when missing; a symbolic link in its place is not followed.
    virtual std::unique_ptr<Bloqueo> TomarBloqueo(const std::filesystem::path& archivo) = 0;

    // This process's id, and whether a process of that id is running (false when the system
    // cannot tell): what tells files that a running program is still writing from those that a
    // dead one left, where no lock can tell.
    virtual long IdProceso() = 0;
    virtual bool ProcesoVivo(long id) = 0;

    // The system's own text for an error, in the user's language, without a final full stop
    // or line end, to follow a file name after ": ".
    virtual std::string TextoError(const std::error_code& codigo) = 0;

    // The user's registry; never nullptr.
    virtual std::unique_ptr<Registry> Registro() = 0;
    // The system's ANSI code page; never nullptr.
    virtual std::unique_ptr<PaginaCodigosAnsi> PaginaCodigos() = 0;
    // The user's regional settings, read afresh at every call.
    virtual ConfiguracionRegional Regional() = 0;
    // The Windows directory, where INI files are looked for when the current directory has
    // none ("/etc" on Linux); empty when the system cannot tell.
    virtual std::string DirectorioWindows() = 0;
    // The executable's file name without folder and extension, in its own case.
    virtual std::string NombreBaseEjecutable() = 0;
};

}  // namespace manifiesto
