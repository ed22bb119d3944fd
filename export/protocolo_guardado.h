#pragma once

// How a save into the import directory is laid out on disk, shared by the save and by the
// recovery of saves cut short.
//
// For a save whose id is <proceso>-<azar> (twelve hexadecimal digits): the temporary files
// ".<name>.<id>.nuevo", the earlier files set aside as ".<name>.<id>.anterior", and the journal
// ".guardado.<id>.diario". The journal lists, for each name, whether it had an earlier file and
// what the earlier and the new file were (size and time of last writing), and ends in "fin".
// It is written and sent to the disk once every temporary file is there and before the first
// rename; from then on the save goes forward. A rename that fails turns the journal into
// ".guardado.<id>.deshacer" before anything is undone; from then on it goes back. The journal
// is removed last. What is found after a crash therefore tells which way to go, and what the
// journal says the files were tells whether a later save has put others in their place since.
// All of it happens under the lock file ".guardado.bloqueo".

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/entorno.h"
#include "export/guardar_archivos.h"

namespace manifiesto::guardado {

inline constexpr std::string_view kNuevo = ".nuevo";
inline constexpr std::string_view kAnterior = ".anterior";
inline constexpr std::string_view kDiario = ".diario";
inline constexpr std::string_view kDeshacer = ".deshacer";
inline constexpr std::string_view kNombreBloqueo = ".guardado.bloqueo";

std::filesystem::path Ruta(const std::string& utf8);
// A path as UTF-8 text, whatever the system's code page.
std::string Texto(const std::filesystem::path& ruta);

// What a file was when the journal was written: enough to tell it from one a later save wrote
// in its place. Seconds, because a folder shared between systems gives its times in different
// precisions.
struct Huella {
    std::uintmax_t tamano = 0;
    std::int64_t segundos = 0;
    bool operator==(const Huella&) const = default;
};
// Nothing when there is no file; a file that is not a plain one has no huella that a save
// records, so it never matches one.
std::optional<Huella> HuellaDe(const std::filesystem::path& ruta);

// One file of a save, as the journal lists it. Journals of earlier versions have no huellas.
struct Pieza {
    std::string nombre;
    bool teniaAnterior = false;
    std::optional<Huella> anterior;
    std::optional<Huella> nueva;
};

// The names of one save's files in its directory.
class Rutas {
  public:
    Rutas(std::string directorio, std::string id)
        : directorio_(std::move(directorio)), id_(std::move(id)) {}
    std::filesystem::path Carpeta() const { return Ruta(directorio_); }
    std::filesystem::path Destino(const std::string& nombre) const { return En(nombre); }
    std::filesystem::path Temporal(const std::string& nombre) const {
        return Oculto(nombre, kNuevo);
    }
    std::filesystem::path Anterior(const std::string& nombre) const {
        return Oculto(nombre, kAnterior);
    }
    std::filesystem::path Diario() const { return Oculto("guardado", kDiario); }
    std::filesystem::path Deshacer() const { return Oculto("guardado", kDeshacer); }
    const std::string& Directorio() const { return directorio_; }

  private:
    std::filesystem::path En(const std::string& nombre) const;
    std::filesystem::path Oculto(const std::string& nombre, std::string_view tipo) const {
        return En("." + nombre + "." + id_ + std::string(tipo));
    }
    std::string directorio_;
    std::string id_;
};

// Whether something is at the path (a link counts as itself, not as what it points to).
bool Existe(const std::filesystem::path& ruta);
// Whether a plain file is at the path: what a save leaves is never anything else.
bool EsArchivo(const std::filesystem::path& ruta);

std::string TextoDiario(const std::vector<Pieza>& piezas);
// The files a journal lists; nothing when it is not whole (the save died writing it). A
// journal that is not a plain file of this program's making, or that names anything but the
// given names, raises ErrorGuardado and is left as it is: what it names is never touched.
std::optional<std::vector<Pieza>> LeerDiario(const std::filesystem::path& ruta,
                                             const std::vector<std::string>& nombres);

// Whether the files in place are no longer those the journal was written against: a later
// save has replaced them, and the journal must not be carried out over them.
bool Superado(const Rutas& rutas, const std::vector<Pieza>& piezas);

// Forward from the journal on: the renames not made yet.
void Colocar(Entorno& sistema, const Rutas& rutas, const std::vector<Pieza>& piezas);
// Once every new file is in place: the earlier ones go, and the journal last.
void Limpiar(Entorno& sistema, const Rutas& rutas, const std::vector<Pieza>& piezas);
// Back to the earlier files, from whatever step the save reached; every step can be taken
// again after a crash. Returns what could not be put back; the journal stays then.
std::string Restaurar(Entorno& sistema, const Rutas& rutas, const std::vector<Pieza>& piezas);

// The system's reason for an exception, without the path.
std::string Razon(Entorno& sistema, const std::exception& error);

// The lock on the directory's saves, waited for as long as `espera`. Throws ErrorGuardado when
// another save still holds it then. Never nullptr.
std::unique_ptr<Bloqueo> EsperarBloqueo(Entorno& sistema, const std::string& directorio,
                                        std::chrono::milliseconds espera);

// What an interrupted save of another process left in the directory, among the given names,
// finished or undone; `conBloqueo` says whether the caller holds the directory's lock, without
// which the leftovers of running processes are left alone.
void RecuperarBajoBloqueo(Entorno& sistema, const std::string& directorio,
                          const std::vector<std::string>& nombres, bool conBloqueo);

}  // namespace manifiesto::guardado
