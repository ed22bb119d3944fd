/*
 * Replaces a set of files as one step, and builds the bytes that go into them. A save takes the
 * folder's lock, settles what an earlier save left, and collects the new contents in temporary
 * files. Confirming writes a journal with the fingerprints of old and new files, and only then
 * puts the files in place one by one. The flag confirmado_ divides the two ways out: while it is
 * false the destructor throws the temporary files away, and once it is true whatever remains
 * belongs to the journal.
 */
#include "export/guardar_archivos.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <random>
#include <system_error>

#include "base/sistema.h"
#include "export/protocolo_guardado.h"

namespace manifiesto {
namespace fs = std::filesystem;
namespace {

std::string Motivo(Entorno& sistema, const std::string& ruta, const std::error_code& codigo) {
    return ruta + ": " + sistema.TextoError(codigo);
}

// Twelve hexadecimal digits taken from the low end of one 64-bit number, four bits each. Together
// with the process id they keep the hidden names of one save apart from those of another.
std::string SufijoAlAzar() {
    std::random_device azar;
    std::mt19937_64 generador((static_cast<std::uint64_t>(azar()) << 32) ^ azar());
    static constexpr char kHex[] = "0123456789abcdef";
    std::string sufijo;
    for (auto valor = generador(); sufijo.size() < 12; valor >>= 4)
        sufijo += kHex[valor & 15];
    return sufijo;
}

// Swallows every failure because it runs from the destructor and on paths that already carry an
// error to report.
void Borrar(Entorno& sistema, const fs::path& ruta) noexcept {
    try {
        sistema.Borrar(ruta);
    } catch (...) {
        // What stays behind the next save removes.
    }
}

}  // namespace

std::string InicioArchivo(const PaginaCodigosAnsi& ansi) {
    return ansi.EsUtf8() ? "\xEF\xBB\xBF" : "";
}

void TerminarLinea(std::string& bytes, std::size_t inicioLinea, const PaginaCodigosAnsi& ansi) {
    // Every ANSI code page keeps ASCII as it is, so only a line with other characters converts.
    const std::string_view linea = std::string_view(bytes).substr(inicioLinea);
    // Gathers the OR of all the bytes, in blocks of 32, then 8, then singly; a 45-byte line takes
    // one block, one word and five bytes. A high bit left in any position means some byte is 0x80
    // or above, whatever the byte order of the machine.
    std::uint64_t bits = 0;
    std::size_t i = 0;
    for (; i + 32 <= linea.size(); i += 32) {
        std::uint64_t cuatro[4];
        std::memcpy(cuatro, linea.data() + i, 32);
        bits |= cuatro[0] | cuatro[1] | cuatro[2] | cuatro[3];
    }
    for (; i + 8 <= linea.size(); i += 8) {
        std::uint64_t ocho;
        std::memcpy(&ocho, linea.data() + i, 8);
        bits |= ocho;
    }
    for (; i < linea.size(); ++i)
        bits |= static_cast<unsigned char>(linea[i]);
    if ((bits & 0x8080808080808080ULL) != 0) {
        // The converted text must be complete before the resize, because linea is a view into the
        // same string that is about to be cut.
        std::string convertida = ansi.DesdeUtf8(linea);
        bytes.resize(inicioLinea);
        bytes += convertida;
    }
    bytes += "\r\n";
}

std::string ContenidoArchivo(const std::vector<std::string>& lineas,
                             const PaginaCodigosAnsi& ansi) {
    std::string bytes = InicioArchivo(ansi);
    for (const auto& linea : lineas) {
        // The start is taken after the byte-order mark and the earlier lines, so those bytes are
        // not converted again.
        const std::size_t inicio = bytes.size();
        bytes += linea;
        TerminarLinea(bytes, inicio, ansi);
    }
    return bytes;
}

using namespace guardado;

// One file on its way from its temporary copy to its place.
struct GuardadoImportacion::Archivo {
    std::string nombre;
    std::string destino;
    fs::path temporal;
    std::unique_ptr<ArchivoEscritura> flujo;
    bool teniaAnterior = false;
};

GuardadoImportacion::GuardadoImportacion(Entorno& sistema, const std::string& directorio,
                                         const std::vector<std::string>& nombres,
                                         std::chrono::milliseconds esperaBloqueo)
    : sistema_(sistema), directorio_(directorio) {
    // The lock comes before everything else: recovery touches files that a save under way could
    // still be using. It is held in a member, so it lasts through the destructor's own cleaning
    // up.
    bloqueo_ = EsperarBloqueo(sistema_, directorio_, esperaBloqueo);
    // Recovery runs before the checks and the new temporary files, so that this save starts from
    // settled files.
    RecuperarBajoBloqueo(sistema_, directorio_, nombres, bloqueo_->Efectivo());
    id_ = std::to_string(sistema_.IdProceso()) + "-" + SufijoAlAzar();
    const Rutas rutas(directorio_, id_);
    archivos_.resize(nombres.size());
    for (std::size_t i = 0; i < nombres.size(); ++i) {
        Archivo& a = archivos_[i];
        a.nombre = nombres[i];
        a.destino = directorio + kSeparadorRuta + nombres[i];
        a.temporal = rutas.Temporal(nombres[i]);
    }
    // A folder or device in a file's place would be moved aside and lost among the backups.
    for (const auto& a : archivos_) {
        // With the error code the look does not throw, and a file that does not exist yet passes.
        // All the names are checked before the first temporary file is made, so a refusal here
        // leaves nothing to remove.
        std::error_code codigo;
        const auto estado = fs::status(Ruta(a.destino), codigo);
        if (fs::exists(estado) && !fs::is_regular_file(estado))
            throw ErrorGuardado(a.destino + ": no es un archivo");
    }
    for (auto& a : archivos_) {
        try {
            a.flujo = sistema_.CrearArchivo(a.temporal);
        } catch (const fs::filesystem_error& error) {
            // A constructor that throws gets no destructor call, so the temporary files already
            // made are removed here. The reason is put into words first and names the final file,
            // not the hidden one.
            const auto motivo = Motivo(sistema_, a.destino, error.code());
            Descartar();
            throw ErrorGuardado(motivo);
        }
    }
}

GuardadoImportacion::~GuardadoImportacion() {
    if (!confirmado_)
        Descartar();
}

// The index is the position of the name in the list given to the constructor and is not checked.
// Pieces go to the file in the order of the calls, and none can follow Confirmar(), which closes
// the stream.
void GuardadoImportacion::Agregar(std::size_t archivo, std::string_view bytes) {
    Archivo& a = archivos_[archivo];
    try {
        a.flujo->Escribir(bytes);
    } catch (const fs::filesystem_error& error) {
        throw ErrorGuardado(Motivo(sistema_, a.destino, error.code()));
    }
}

void GuardadoImportacion::Confirmar() {
    const Rutas rutas(directorio_, id_);
    std::vector<Pieza> piezas;
    // Every stream is closed before any file is synchronised or fingerprinted, so that what is
    // read back is the whole content.
    for (auto& a : archivos_) {
        try {
            a.flujo->Cerrar();
        } catch (const fs::filesystem_error& error) {
            throw ErrorGuardado(Motivo(sistema_, a.destino, error.code()));
        }
    }
    // Until the journal is on the disk nothing has been replaced, and a failure only needs
    // the temporary files removed (the destructor does it).
    try {
        for (auto& a : archivos_) {
            sistema_.SincronizarArchivo(a.temporal);
            // The fingerprint of the destination is empty when there is no earlier file, and that
            // is what tells a replacement from a new file. It has to be taken now, while the
            // earlier file is still in its place.
            Pieza pieza{a.nombre, false, HuellaDe(Ruta(a.destino)), HuellaDe(a.temporal)};
            pieza.teniaAnterior = a.teniaAnterior = pieza.anterior.has_value();
            piezas.push_back(std::move(pieza));
        }
        const auto diario = sistema_.CrearArchivo(rutas.Diario());
        diario->Escribir(TextoDiario(piezas));
        diario->Cerrar();
        sistema_.SincronizarArchivo(rutas.Diario());
        // The folder is synchronised after the journal's own bytes, so that its entry is on the
        // disk as well before the first file is replaced.
        sistema_.SincronizarCarpeta(rutas.Carpeta());
    } catch (const fs::filesystem_error& error) {
        throw ErrorGuardado(Motivo(sistema_, directorio_, error.code()));
    }
    // Lives outside the try so that the handler can name the file that failed. The pieces are in
    // the same order as the files, so one index serves both, and passing them singly keeps it
    // exact.
    std::size_t actual = 0;
    try {
        for (; actual < archivos_.size(); ++actual)
            Colocar(sistema_, rutas, {piezas[actual]});
    } catch (const fs::filesystem_error& error) {
        std::string motivo = Motivo(sistema_, archivos_[actual].destino, error.code());
        try {
            // The journal takes its undo name, and the folder is synchronised, before any file is
            // restored. If the process dies during the restoring, the journal is then already
            // found under the name that stands for undoing.
            sistema_.Renombrar(rutas.Diario(), rutas.Deshacer());
            sistema_.SincronizarCarpeta(rutas.Carpeta());
            // All the pieces are passed, not just those before the failure, since the one that
            // failed may have been left half-way. The text that comes back is added to the reason.
            motivo += Restaurar(sistema_, rutas, piezas);
        } catch (const std::exception& otro) {
            motivo += "\nNo se pudo deshacer lo hecho (" + Razon(sistema_, otro) +
                      "); se completará en el próximo guardado.";
        }
        confirmado_ = true;  // the journal says what remains to do
        throw ErrorGuardado(motivo);
    }
    // Set before the cleaning up, so that a failure there cannot make the destructor discard a
    // save that has already taken place.
    confirmado_ = true;
    try {
        Limpiar(sistema_, rutas, piezas);
    } catch (const std::exception&) {
        // The new files are in place; the journal stays, and the next save removes the
        // earlier files it still lists.
    }
}

// Before the journal: the temporary files go, and nothing else was touched.
void GuardadoImportacion::Descartar() {
    const Rutas rutas(directorio_, id_);
    for (auto& a : archivos_) {
        // The stream goes before its file, since some systems refuse to remove a file that is
        // open. For files that were never made, the stream is null and the failed removal is
        // ignored.
        a.flujo.reset();
        Borrar(sistema_, a.temporal);
    }
    // A confirmation that failed while writing the journal may have left one, which must not
    // outlive the temporary files it lists.
    Borrar(sistema_, rutas.Diario());
}

void GuardarArchivosImportacion(Entorno& sistema, const std::string& directorio,
                                std::span<const ArchivoImportacion> archivos,
                                std::chrono::milliseconds esperaBloqueo) {
    std::vector<std::string> nombres;
    for (const auto& archivo : archivos)
        nombres.push_back(archivo.nombre);
    // The names were gathered in the order of the files, so the position of a file is also its
    // index in the save. If a piece cannot be written, the exception leaves through this object,
    // whose destructor removes the temporary files.
    GuardadoImportacion guardado(sistema, directorio, nombres, esperaBloqueo);
    for (std::size_t i = 0; i < archivos.size(); ++i)
        guardado.Agregar(i, archivos[i].bytes);
    guardado.Confirmar();
}

}  // namespace manifiesto
