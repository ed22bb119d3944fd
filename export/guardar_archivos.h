#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/entorno.h"
#include "base/error.h"
#include "base/pagina_codigos.h"

namespace manifiesto {

// One import file: its name in the import directory and its bytes as they are written.
struct ArchivoImportacion {
    std::string nombre;
    std::string bytes;
};

// A save that failed; the text is the system's reason, naming the file.
class ErrorGuardado : public Error {
  public:
    using Error::Error;
};

// How long a save waits for another one into the same folder to end before it gives up.
inline constexpr std::chrono::milliseconds kEsperaBloqueo{5000};

// The form of the files: every line in the ANSI code page followed by CR LF; UTF-8 with a
// byte-order mark where the code page is UTF-8. No lines and no mark give no bytes.
//
// What a file begins with: the byte-order mark or nothing.
std::string InicioArchivo(const PaginaCodigosAnsi& ansi);
// Ends the line that was appended in UTF-8 to bytes from inicioLinea on: turns it into the code
// page and adds CR LF.
void TerminarLinea(std::string& bytes, std::size_t inicioLinea, const PaginaCodigosAnsi& ansi);
// A whole file from its lines.
std::string ContenidoArchivo(const std::vector<std::string>& lineas, const PaginaCodigosAnsi& ansi);

// Saves files into a directory (directory text, the path separator, the name) all or nothing,
// even when the process dies half-way: afterwards the files are all the earlier ones or all
// the new ones, once the next save or RecuperarGuardados() has run. Saves into one folder take
// turns, from this machine or others sharing it: a save waits for the one under way, and gives
// up with ErrorGuardado when it does not end within `esperaBloqueo`. Every file operation goes
// through `sistema`, which must outlive the object.
//
// Building: the folder's lock is taken and held until the object goes; what an interrupted
// save left in the directory is finished or undone, the checks that no folder stands in a
// file's place are made, and an empty temporary file is made beside each file. The caller
// hands each file's bytes to Agregar(), in pieces as they are made, which writes them to the
// temporary file. Confirmar() then replaces the earlier files in the given order. When any
// step fails, ErrorGuardado is thrown, the files already replaced get their earlier contents
// back, and the temporary files are removed (at the latest when the object is destroyed
// without a confirmation).
//
// Only the given names, and the save's own hidden files beside them, are ever touched: a
// journal left in the folder that names anything else is refused with ErrorGuardado.
class GuardadoImportacion {
  public:
    GuardadoImportacion(Entorno& sistema, const std::string& directorio,
                        const std::vector<std::string>& nombres,
                        std::chrono::milliseconds esperaBloqueo = kEsperaBloqueo);
    ~GuardadoImportacion();
    GuardadoImportacion(const GuardadoImportacion&) = delete;
    GuardadoImportacion& operator=(const GuardadoImportacion&) = delete;

    void Agregar(std::size_t archivo, std::string_view bytes);
    void Confirmar();

  private:
    struct Archivo;
    void Descartar();

    Entorno& sistema_;
    std::string directorio_;
    std::string id_;
    std::vector<Archivo> archivos_;
    std::unique_ptr<Bloqueo> bloqueo_;
    bool confirmado_ = false;
};

// Finishes or undoes the saves of the named files into the directory that were cut short, and
// removes their hidden files; for the program's start-up, before the user sees the files.
// A save under way holds the folder's lock: then there is nothing to do, since that save
// recovers what it finds. A directory that does not exist holds nothing to do. Throws
// ErrorGuardado when a save cannot be finished nor undone (its journal then stays for the next
// try), or when a journal names anything but `nombres`.
void RecuperarGuardados(Entorno& sistema, const std::string& directorio,
                        const std::vector<std::string>& nombres);

// The same for files whose bytes are at hand.
void GuardarArchivosImportacion(Entorno& sistema, const std::string& directorio,
                                std::span<const ArchivoImportacion> archivos,
                                std::chrono::milliseconds esperaBloqueo = kEsperaBloqueo);

}  // namespace manifiesto
