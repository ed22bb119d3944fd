/*
 * Replaces a group of files so that an interrupted save can be finished or undone from a journal
 * on disk. The list of pieces is the shared state: TextoDiario turns it into text, LeerDiario
 * reads it back, and Colocar, Superado, Limpiar and Restaurar each walk it. Progress is not
 * recorded anywhere else: which of a piece's temporary, previous and final files exist tells how
 * far it got. Colocar has to run before Limpiar, which deletes the previous versions that
 * Restaurar needs.
 */
#include "export/protocolo_guardado.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <thread>

#include "base/sistema.h"

namespace manifiesto::guardado {
namespace fs = std::filesystem;
namespace {

constexpr std::string_view kCabeceraAntigua = "guardado de manifiesto";
// The header picks the line format: after this one each line carries four numbers before the name,
// after the older one only the flag.
constexpr std::string_view kCabecera = "guardado de manifiesto 2";
// A journal without this closing line was cut short and is not acted on, however many good lines
// come before it.
constexpr std::string_view kFin = "fin";
// Three names and their huellas take a few hundred bytes: anything much larger is not a
// journal of ours, and is not read whole.
constexpr std::size_t kTopeDiario = 4096;

// A name as a message may show it: control characters would cut or garble the message.
std::string Mostrable(std::string_view nombre) {
    std::string texto;
    for (const char c : nombre.substr(0, 200))
        texto += static_cast<unsigned char>(c) < 0x20 || c == 0x7F ? '?' : c;
    return nombre.size() > 200 ? texto + "…" : texto;
}

// Does not return, so callers go on without a check of their own after it.
[[noreturn]] void Ajeno(const fs::path& diario, const std::string& porque) {
    throw ErrorGuardado("No se tocó ningún archivo: " + Texto(diario) +
                        " no es un diario de guardado de este programa (" + porque +
                        "). Si nadie lo dejó a propósito, bórrelo y vuelva a guardar.");
}

// Takes one number and the blank after it: "120 7 a" gives 120 and leaves "7 a". A number that
// ends the text is refused, since a name must still follow. On failure the text is not advanced.
template <typename Numero>
bool LeerNumero(std::string_view& texto, Numero& numero) {
    const auto [fin, error] = std::from_chars(texto.data(), texto.data() + texto.size(), numero);
    if (error != std::errc() || fin == texto.data() || fin == texto.data() + texto.size() ||
        *fin != ' ')
        return false;
    texto.remove_prefix(static_cast<std::size_t>(fin - texto.data()) + 1);
    return true;
}

// "1 TAMAÑO SEGUNDOS TAMAÑO SEGUNDOS NOMBRE" (or, in journals of earlier versions, "1 NOMBRE").
std::optional<Pieza> LeerPieza(std::string_view linea, bool conHuellas) {
    if (linea.size() < 3 || (linea[0] != '0' && linea[0] != '1') || linea[1] != ' ')
        return std::nullopt;
    Pieza pieza;
    pieza.teniaAnterior = linea[0] == '1';
    linea.remove_prefix(2);
    if (conHuellas) {
        Huella anterior, nueva;
        if (!LeerNumero(linea, anterior.tamano) || !LeerNumero(linea, anterior.segundos) ||
            !LeerNumero(linea, nueva.tamano) || !LeerNumero(linea, nueva.segundos))
            return std::nullopt;
        // With flag 0 the first pair is only filler that keeps the numbers in place, and is
        // dropped.
        if (pieza.teniaAnterior)
            pieza.anterior = anterior;
        pieza.nueva = nueva;
    }
    pieza.nombre = std::string(linea);
    return pieza;
}

}  // namespace

fs::path Ruta(const std::string& utf8) {
    // Going through char8_t makes the bytes count as UTF-8; a plain char string would be read in
    // the ANSI code page on Windows.
    return fs::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string Texto(const fs::path& ruta) {
    const std::u8string texto = ruta.u8string();
    return std::string(texto.begin(), texto.end());
}

fs::path Rutas::En(const std::string& nombre) const {
    return Ruta(directorio_ + kSeparadorRuta + nombre);
}

// Looks at the name itself without following links, so a dangling link still exists. An error
// other than a missing file throws, instead of passing for an absence that could lead to a wrong
// rename or deletion.
bool Existe(const fs::path& ruta) {
    std::error_code codigo;
    const auto estado = fs::symlink_status(ruta, codigo);
    if (codigo && codigo != std::errc::no_such_file_or_directory)
        throw fs::filesystem_error("status", ruta, codigo);
    return fs::exists(estado);
}

bool EsArchivo(const fs::path& ruta) {
    std::error_code codigo;
    const auto estado = fs::symlink_status(ruta, codigo);
    if (codigo && codigo != std::errc::no_such_file_or_directory)
        throw fs::filesystem_error("status", ruta, codigo);
    return fs::is_regular_file(estado);
}

std::optional<Huella> HuellaDe(const fs::path& ruta) {
    if (!Existe(ruta))
        return std::nullopt;
    if (!EsArchivo(ruta))
        return Huella{static_cast<std::uintmax_t>(-1), -1};
    Huella huella;
    huella.tamano = fs::file_size(ruta);
    const auto cuando = std::chrono::file_clock::to_sys(fs::last_write_time(ruta));
    // The system clock's epoch keeps the number comparable between runs, and floor rounds down
    // before that epoch too: half a second earlier gives -1, not 0.
    huella.segundos = std::chrono::floor<std::chrono::seconds>(cuando).time_since_epoch().count();
    return huella;
}

// Names must not contain a line feed, which would split the record in two.
std::string TextoDiario(const std::vector<Pieza>& piezas) {
    std::string texto = std::string(kCabecera) + "\n";
    for (const auto& p : piezas) {
        const Huella anterior = p.anterior.value_or(Huella{});
        const Huella nueva = p.nueva.value_or(Huella{});
        texto += (p.teniaAnterior ? "1 " : "0 ") + std::to_string(anterior.tamano) + " " +
                 std::to_string(anterior.segundos) + " " + std::to_string(nueva.tamano) + " " +
                 std::to_string(nueva.segundos) + " " + p.nombre + "\n";
    }
    return texto + std::string(kFin) + "\n";
}

// Three outcomes: the pieces; nothing, when the header is unknown, a line is malformed or the end
// is missing; or an exception, when the content cannot be ours. An empty list is a complete
// journal, not the same as nothing.
std::optional<std::vector<Pieza>> LeerDiario(const fs::path& ruta,
                                             const std::vector<std::string>& nombres) {
    // A link or a device here would have the reading follow it anywhere, or wait forever.
    if (!EsArchivo(ruta))
        Ajeno(ruta, "no es un archivo común");
    std::ifstream archivo(ruta, std::ios::binary);
    // One byte over the limit is enough to tell a journal of exactly 4096 bytes from a larger one.
    std::string contenido(kTopeDiario + 1, '\0');
    archivo.read(contenido.data(), static_cast<std::streamsize>(contenido.size()));
    contenido.resize(static_cast<std::size_t>(archivo.gcount()));
    if (contenido.size() > kTopeDiario)
        Ajeno(ruta, "es demasiado grande");

    std::string_view resto = contenido;
    const auto linea = [&]() -> std::optional<std::string_view> {
        const auto fin = resto.find('\n');
        // A line counts only with its line feed, so a "fin" cut just before it does not close the
        // journal.
        if (fin == std::string_view::npos)
            return std::nullopt;
        const std::string_view una = resto.substr(0, fin);
        resto.remove_prefix(fin + 1);
        return una;
    };
    const auto cabecera = linea();
    if (!cabecera || (*cabecera != kCabecera && *cabecera != kCabeceraAntigua))
        return std::nullopt;
    const bool conHuellas = *cabecera == kCabecera;
    std::vector<Pieza> piezas;
    for (auto texto = linea(); texto; texto = linea()) {
        if (*texto == kFin)
            return piezas;
        auto pieza = LeerPieza(*texto, conHuellas);
        if (!pieza)
            return std::nullopt;
        // Whatever the journal says, only these names, inside this folder, are ever touched.
        if (std::find(nombres.begin(), nombres.end(), pieza->nombre) == nombres.end())
            Ajeno(ruta, "nombra «" + Mostrable(pieza->nombre) + "»");
        // Repeated names could contradict each other: with "0" and then "1" for one file,
        // Restaurar would put the old version back and then delete it.
        for (const auto& otra : piezas)
            if (otra.nombre == pieza->nombre)
                Ajeno(ruta, "nombra «" + Mostrable(pieza->nombre) + "» dos veces");
        piezas.push_back(std::move(*pieza));
    }
    return std::nullopt;
}

// True when some destination holds neither the new file nor the previous one, so something else
// was written there since. A missing destination does not count, because Colocar leaves that gap
// between its two renames.
bool Superado(const Rutas& rutas, const std::vector<Pieza>& piezas) {
    for (const auto& p : piezas) {
        if (!p.nueva)
            continue;  // an earlier version's journal cannot tell
        const auto actual = HuellaDe(rutas.Destino(p.nombre));
        if (actual && actual != p.nueva && (!p.teniaAnterior || actual != p.anterior))
            return true;
    }
    return false;
}

// Can be repeated after an interruption: a piece whose temporary file is gone has already been
// placed and is skipped.
void Colocar(Entorno& sistema, const Rutas& rutas, const std::vector<Pieza>& piezas) {
    for (const auto& p : piezas) {
        if (!EsArchivo(rutas.Temporal(p.nombre)))
            continue;
        // A previous version already set aside is kept, not replaced by whatever the destination
        // holds now.
        if (p.teniaAnterior && Existe(rutas.Destino(p.nombre)) &&
            !Existe(rutas.Anterior(p.nombre))) {
            sistema.Renombrar(rutas.Destino(p.nombre), rutas.Anterior(p.nombre));
        }
        sistema.Renombrar(rutas.Temporal(p.nombre), rutas.Destino(p.nombre));
    }
}

void Limpiar(Entorno& sistema, const Rutas& rutas, const std::vector<Pieza>& piezas) {
    sistema.SincronizarCarpeta(rutas.Carpeta());
    for (const auto& p : piezas) {
        if (EsArchivo(rutas.Anterior(p.nombre)))
            sistema.Borrar(rutas.Anterior(p.nombre));
    }
    // The journal goes after the previous versions: while it exists, an interrupted cleaning can
    // be repeated from its list.
    sistema.Borrar(rutas.Diario());
    sistema.SincronizarCarpeta(rutas.Carpeta());
}

std::string Razon(Entorno& sistema, const std::exception& error) {
    if (const auto* archivo = dynamic_cast<const fs::filesystem_error*>(&error))
        return sistema.TextoError(archivo->code());
    return error.what();
}

// Undoes the pieces from last to first, judging each by the files present. A failure is added to
// the returned text and the rest still go on; an empty text means that all were restored.
std::string Restaurar(Entorno& sistema, const Rutas& rutas, const std::vector<Pieza>& piezas) {
    std::string sinRestaurar;
    for (auto p = piezas.rbegin(); p != piezas.rend(); ++p) {
        const fs::path destino = rutas.Destino(p->nombre);
        const fs::path temporal = rutas.Temporal(p->nombre);
        const fs::path anterior = rutas.Anterior(p->nombre);
        try {
            if (EsArchivo(temporal)) {
                // The new file never took its place.
                if (EsArchivo(anterior))
                    sistema.Renombrar(anterior, destino);
                // Deleted after the rename, so that a rename that throws leaves both files for
                // another try.
                sistema.Borrar(temporal);
            } else if (EsArchivo(anterior)) {
                if (Existe(destino))
                    sistema.Borrar(destino);
                // Here the new file had taken its place, and this is the old version coming back.
                sistema.Renombrar(anterior, destino);
            } else if (!p->teniaAnterior && Existe(destino)) {
                // Without a previous version, undoing means leaving no file. A piece that had one
                // is left as it is, since no older copy is there to put back.
                sistema.Borrar(destino);
            }
        } catch (const std::exception& error) {
            sinRestaurar += "\nNo se pudo restaurar " + Texto(destino) + " (" +
                            Razon(sistema, error) + "); su versión anterior quedó en " +
                            Texto(anterior);
        }
    }
    if (sinRestaurar.empty()) {
        // Only a full restoration removes this record, and the folder is synchronized first so
        // that the renames reach the disk before the record disappears.
        sistema.SincronizarCarpeta(rutas.Carpeta());
        sistema.Borrar(rutas.Deshacer());
        sistema.SincronizarCarpeta(rutas.Carpeta());
    }
    return sinRestaurar;
}

std::unique_ptr<Bloqueo> EsperarBloqueo(Entorno& sistema, const std::string& directorio,
                                        std::chrono::milliseconds espera) {
    const fs::path archivo = Ruta(directorio + kSeparadorRuta + std::string(kNombreBloqueo));
    const auto limite = std::chrono::steady_clock::now() + espera;
    // The attempt comes before the time check, so a wait of zero still tries once. With 50 ms it
    // tries at about 0, 20, 40 and 60 ms, then throws. A file system error ends the wait at once.
    for (;;) {
        try {
            if (auto bloqueo = sistema.TomarBloqueo(archivo))
                return bloqueo;
        } catch (const fs::filesystem_error& error) {
            throw ErrorGuardado(Texto(archivo) + ": " + sistema.TextoError(error.code()));
        }
        if (std::chrono::steady_clock::now() >= limite)
            throw ErrorGuardado("Otro guardado en " + directorio +
                                " sigue en curso, desde este equipo o desde otro; vuelva a "
                                "intentarlo cuando termine.");
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

}  // namespace manifiesto::guardado
