/*
 * Gives the rest of the program its clock, files, locks, process checks and registry from the real
 * machine. The file classes turn a failed open, read, write or close into a filesystem_error
 * carrying the path and the system's reason. To write, a caller takes an object from CrearArchivo,
 * calls Escribir as often as needed and ends with Cerrar. The other methods mostly hand their
 * arguments to free functions, and none of them keeps state in EntornoSistema between calls.
 */
#include "platform/entorno_sistema.h"

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <iterator>
#include <utility>

#include "base/sistema.h"
#include "platform/archivos_duraderos.h"

#ifdef _WIN32
#include <share.h>
#endif

namespace manifiesto {
namespace fs = std::filesystem;
namespace {

// The reason is taken right after the stream's call that failed: anything called later may
// change the thread's last error.
class ArchivoEnDisco final : public ArchivoEscritura {
  public:
    explicit ArchivoEnDisco(const fs::path& ruta) : ruta_(ruta) {
        OlvidarErrorSistema();
        // An existing file is emptied here, before the first Escribir; binary mode keeps line ends
        // as given.
        flujo_.open(ruta, std::ios::binary | std::ios::trunc);
        if (!flujo_)
            throw fs::filesystem_error("open", ruta_, UltimoErrorSistema());
    }
    void Escribir(std::string_view bytes) override {
        OlvidarErrorSistema();
        // The stream buffers, so a full disk may go unnoticed here and surface only in a later
        // Escribir or in Cerrar.
        flujo_.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!flujo_)
            throw fs::filesystem_error("write", ruta_, UltimoErrorSistema());
    }
    // Must be called before the file counts as written: closing flushes what is still buffered,
    // and the destructor would close too but drop any failure. A second call throws, since closing
    // a stream that is not open sets its fail bit.
    void Cerrar() override {
        OlvidarErrorSistema();
        flujo_.close();
        if (!flujo_)
            throw fs::filesystem_error("close", ruta_, UltimoErrorSistema());
    }

  private:
    fs::path ruta_;
    std::ofstream flujo_;
};

#ifdef _WIN32
// Others may read the file meanwhile, but not write it.
class LecturaEnDisco final : public ArchivoLectura {
  public:
    // Starts out null so that the deleter is in place before the open; unique_ptr does not call
    // fclose on null, so a failed open can throw freely.
    explicit LecturaEnDisco(const fs::path& ruta) : ruta_(ruta), archivo_(nullptr, &std::fclose) {
        errno = 0;
        // Also fails when another process already has the file open for writing.
        archivo_.reset(_wfsopen(ruta.c_str(), L"rb", _SH_DENYWR));
        if (!archivo_)
            throw fs::filesystem_error("open", ruta_,
                                       std::error_code(errno, std::system_category()));
    }
    std::string LeerTodo() override {
        errno = 0;
        std::string contenido;
        char bloque[65536];
        std::size_t leidos;
        // A file of 100000 bytes comes as 65536, then 34464, then 0, which ends the loop.
        while ((leidos = std::fread(bloque, 1, sizeof bloque, archivo_.get())) > 0)
            contenido.append(bloque, leidos);
        // fread returns 0 both at the end and on failure; only ferror tells a whole file from a
        // cut one.
        if (std::ferror(archivo_.get()))
            throw fs::filesystem_error("read", ruta_,
                                       std::error_code(errno, std::system_category()));
        return contenido;
    }

  private:
    fs::path ruta_;
    std::unique_ptr<FILE, int (*)(FILE*)> archivo_;
};
#else
class LecturaEnDisco final : public ArchivoLectura {
  public:
    explicit LecturaEnDisco(const fs::path& ruta) : ruta_(ruta) {
        errno = 0;
        archivo_.open(ruta, std::ios::binary);
        if (!archivo_)
            throw fs::filesystem_error("open", ruta_,
                                       std::error_code(errno, std::system_category()));
    }
    std::string LeerTodo() override {
        errno = 0;
        // The extra parentheses around the first argument keep this from being parsed as a
        // function declaration.
        std::string contenido((std::istreambuf_iterator<char>(archivo_)),
                              std::istreambuf_iterator<char>());
        if (archivo_.bad())
            throw fs::filesystem_error("read", ruta_,
                                       std::error_code(errno, std::system_category()));
        return contenido;
    }

  private:
    fs::path ruta_;
    std::ifstream archivo_;
};
#endif

class BloqueoEnDisco final : public Bloqueo {
  public:
    explicit BloqueoEnDisco(BloqueoArchivo bloqueo) : bloqueo_(std::move(bloqueo)) {}
    bool Efectivo() const override { return bloqueo_.Efectivo(); }

  private:
    BloqueoArchivo bloqueo_;
};

}  // namespace

MomentoLocal EntornoSistema::Ahora() {
    const std::time_t ahora = std::time(nullptr);
    std::tm local{};
#ifdef _WIN32
    localtime_s(&local, &ahora);
#else
    localtime_r(&ahora, &local);
#endif
    // tm counts years from 1900 and months from 0: 124 and 0 become 2024 and 1.
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min};
}

std::unique_ptr<ArchivoLectura> EntornoSistema::AbrirArchivo(const fs::path& ruta) {
    return std::make_unique<LecturaEnDisco>(ruta);
}

std::unique_ptr<ArchivoEscritura> EntornoSistema::CrearArchivo(const fs::path& ruta) {
    return std::make_unique<ArchivoEnDisco>(ruta);
}

void EntornoSistema::SincronizarArchivo(const fs::path& archivo) {
    // The namespace is needed here and in the like-named methods below: unqualified, the name
    // would find the member itself and recurse without end.
    manifiesto::SincronizarArchivo(archivo);
}

void EntornoSistema::SincronizarCarpeta(const fs::path& carpeta) {
    manifiesto::SincronizarCarpeta(carpeta);
}

void EntornoSistema::Renombrar(const fs::path& desde, const fs::path& hacia) {
    RenombrarArchivo(desde, hacia);
}

void EntornoSistema::Borrar(const fs::path& archivo) {
    // A file that does not exist is no error: remove just returns false. Other failures throw.
    fs::remove(archivo);
}

std::unique_ptr<Bloqueo> EntornoSistema::TomarBloqueo(const fs::path& archivo) {
    auto bloqueo = BloqueoArchivo::Tomar(archivo);
    // Null tells the caller that the lock was not obtained, so the result must be checked before
    // use.
    if (!bloqueo)
        return nullptr;
    return std::make_unique<BloqueoEnDisco>(std::move(*bloqueo));
}

long EntornoSistema::IdProceso() {
    return IdProcesoActual();
}

bool EntornoSistema::ProcesoVivo(long id) {
    return manifiesto::ProcesoVivo(id);
}

std::string EntornoSistema::TextoError(const std::error_code& codigo) {
    return TextoErrorSistema(codigo);
}

std::unique_ptr<Registry> EntornoSistema::Registro() {
    return RegistroDelSistema();
}

std::unique_ptr<PaginaCodigosAnsi> EntornoSistema::PaginaCodigos() {
    return PaginaCodigosDelSistema();
}

ConfiguracionRegional EntornoSistema::Regional() {
    return LeerConfiguracionRegional();
}

std::string EntornoSistema::DirectorioWindows() {
    return manifiesto::DirectorioWindows();
}

std::string EntornoSistema::NombreBaseEjecutable() {
    return manifiesto::NombreBaseEjecutable();
}

}  // namespace manifiesto
