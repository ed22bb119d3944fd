#pragma once

#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <vector>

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

// The one file operation that can fail half-way through a replacement; tests replace it.
struct OperacionesArchivo {
    std::function<void(const std::filesystem::path& desde, const std::filesystem::path& hacia)>
        renombrar = [](const std::filesystem::path& desde, const std::filesystem::path& hacia) {
            std::filesystem::rename(desde, hacia);
        };
};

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

// Saves files into a directory (directory text, the path separator, the name) all or nothing.
// Building: the checks that no folder stands in a file's place, and an empty temporary file
// beside each. The caller appends each file's bytes to Bytes() and calls Avanzar() now and then,
// which writes what has gathered to the temporary file. Confirmar() then replaces the earlier
// files in the given order. When any step fails, ErrorGuardado is thrown, the files already
// replaced get their earlier contents back, and the temporary files are removed (at the latest
// when the object is destroyed without a confirmation).
class GuardadoImportacion {
  public:
    GuardadoImportacion(const std::string& directorio, const std::vector<std::string>& nombres,
                        OperacionesArchivo operaciones = {});
    ~GuardadoImportacion();
    GuardadoImportacion(const GuardadoImportacion&) = delete;
    GuardadoImportacion& operator=(const GuardadoImportacion&) = delete;

    std::string& Bytes(std::size_t archivo);
    void Avanzar(std::size_t archivo);
    void Confirmar();

  private:
    struct Archivo;
    void Escribir(Archivo& archivo);
    std::string Deshacer();

    std::vector<Archivo> archivos_;
    OperacionesArchivo operaciones_;
};

// The same for files whose bytes are at hand.
void GuardarArchivosImportacion(const std::string& directorio,
                                std::span<const ArchivoImportacion> archivos,
                                const OperacionesArchivo& operaciones = {});

}  // namespace manifiesto
