#include "export/guardar_archivos.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <optional>
#include <random>
#include <system_error>

#include "base/sistema.h"

namespace manifiesto {
namespace fs = std::filesystem;
namespace {

fs::path Ruta(const std::string& utf8) {
    return fs::path(std::u8string(utf8.begin(), utf8.end()));
}

// A path as UTF-8 text, whatever the system's code page (Windows names may hold characters
// that the ANSI code page lacks).
std::string Texto(const fs::path& ruta) {
    const std::u8string texto = ruta.u8string();
    return std::string(texto.begin(), texto.end());
}

std::string Motivo(const std::string& ruta, const std::error_code& codigo) {
    return ruta + ": " + codigo.message();
}

std::string SufijoAlAzar() {
    std::random_device azar;
    std::mt19937_64 generador((static_cast<std::uint64_t>(azar()) << 32) ^ azar());
    static constexpr char kHex[] = "0123456789abcdef";
    std::string sufijo;
    for (auto valor = generador(); sufijo.size() < 12; valor >>= 4)
        sufijo += kHex[valor & 15];
    return sufijo;
}

void Borrar(const fs::path& ruta) {
    std::error_code ignorado;
    fs::remove(ruta, ignorado);
}

std::error_code UltimoError() {
    return std::error_code(errno != 0 ? errno : EIO, std::generic_category());
}

}  // namespace

std::string InicioArchivo(const PaginaCodigosAnsi& ansi) {
    return ansi.EsUtf8() ? "\xEF\xBB\xBF" : "";
}

void TerminarLinea(std::string& bytes, std::size_t inicioLinea, const PaginaCodigosAnsi& ansi) {
    // Every ANSI code page keeps ASCII as it is, so only a line with other characters converts.
    const std::string_view linea = std::string_view(bytes).substr(inicioLinea);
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
        const std::size_t inicio = bytes.size();
        bytes += linea;
        TerminarLinea(bytes, inicio, ansi);
    }
    return bytes;
}

namespace {

constexpr std::string_view kNuevo = ".nuevo";
constexpr std::string_view kAnterior = ".anterior";
constexpr std::string_view kDiario = ".diario";
constexpr std::string_view kDeshacer = ".deshacer";
constexpr std::string_view kCabeceraDiario = "guardado de manifiesto";
constexpr std::string_view kFinDiario = "fin";

// One file of a save, as the journal lists it.
struct Pieza {
    std::string nombre;
    bool teniaAnterior = false;
};

// The names of one save's files in its directory.
class Rutas {
  public:
    Rutas(std::string directorio, std::string id)
        : directorio_(std::move(directorio)), id_(std::move(id)) {}
    fs::path Carpeta() const { return Ruta(directorio_); }
    fs::path Destino(const std::string& nombre) const { return En(nombre); }
    fs::path Temporal(const std::string& nombre) const { return Oculto(nombre, kNuevo); }
    fs::path Anterior(const std::string& nombre) const { return Oculto(nombre, kAnterior); }
    fs::path Diario() const { return Oculto("guardado", kDiario); }
    fs::path Deshacer() const { return Oculto("guardado", kDeshacer); }

  private:
    fs::path En(const std::string& nombre) const {
        return Ruta(directorio_ + kSeparadorRuta + nombre);
    }
    fs::path Oculto(const std::string& nombre, std::string_view tipo) const {
        return En("." + nombre + "." + id_ + std::string(tipo));
    }
    std::string directorio_;
    std::string id_;
};

bool Existe(const fs::path& ruta) {
    std::error_code codigo;
    const auto estado = fs::symlink_status(ruta, codigo);
    if (codigo && codigo != std::errc::no_such_file_or_directory)
        throw fs::filesystem_error("status", ruta, codigo);
    return fs::exists(estado);
}

std::string Razon(const std::exception& error) {
    if (const auto* sistema = dynamic_cast<const fs::filesystem_error*>(&error))
        return sistema->code().message();
    return error.what();
}

// Forward from the journal on: the renames not made yet.
void Colocar(const OperacionesArchivo& op, const Rutas& rutas, const std::vector<Pieza>& piezas) {
    for (const auto& p : piezas) {
        if (!Existe(rutas.Temporal(p.nombre)))
            continue;
        if (p.teniaAnterior && Existe(rutas.Destino(p.nombre)) &&
            !Existe(rutas.Anterior(p.nombre))) {
            op.renombrar(rutas.Destino(p.nombre), rutas.Anterior(p.nombre));
        }
        op.renombrar(rutas.Temporal(p.nombre), rutas.Destino(p.nombre));
    }
}

// Once every new file is in place: the earlier ones go, and the journal last.
void Limpiar(const OperacionesArchivo& op, const Rutas& rutas, const std::vector<Pieza>& piezas) {
    op.sincronizarCarpeta(rutas.Carpeta());
    for (const auto& p : piezas) {
        if (Existe(rutas.Anterior(p.nombre)))
            op.borrar(rutas.Anterior(p.nombre));
    }
    op.borrar(rutas.Diario());
    op.sincronizarCarpeta(rutas.Carpeta());
}

// Back to the earlier files, from whatever step the save reached; every step can be taken
// again after a crash. Returns what could not be put back; the journal stays then.
std::string Restaurar(const OperacionesArchivo& op, const Rutas& rutas,
                      const std::vector<Pieza>& piezas) {
    std::string sinRestaurar;
    for (auto p = piezas.rbegin(); p != piezas.rend(); ++p) {
        const fs::path destino = rutas.Destino(p->nombre);
        const fs::path temporal = rutas.Temporal(p->nombre);
        const fs::path anterior = rutas.Anterior(p->nombre);
        try {
            if (Existe(temporal)) {
                // The new file never took its place.
                if (Existe(anterior))
                    op.renombrar(anterior, destino);
                op.borrar(temporal);
            } else if (Existe(anterior)) {
                if (Existe(destino))
                    op.borrar(destino);
                op.renombrar(anterior, destino);
            } else if (!p->teniaAnterior && Existe(destino)) {
                op.borrar(destino);
            }
        } catch (const std::exception& error) {
            sinRestaurar += "\nNo se pudo restaurar " + Texto(destino) + " (" + Razon(error) +
                            "); su versión anterior quedó en " + Texto(anterior);
        }
    }
    if (sinRestaurar.empty()) {
        op.sincronizarCarpeta(rutas.Carpeta());
        op.borrar(rutas.Deshacer());
        op.sincronizarCarpeta(rutas.Carpeta());
    }
    return sinRestaurar;
}

std::string TextoDiario(const std::vector<Pieza>& piezas) {
    std::string texto = std::string(kCabeceraDiario) + "\n";
    for (const auto& p : piezas)
        texto += (p.teniaAnterior ? "1 " : "0 ") + p.nombre + "\n";
    return texto + std::string(kFinDiario) + "\n";
}

// The files a journal lists; nothing when it is not whole (the save died writing it).
std::optional<std::vector<Pieza>> LeerDiario(const fs::path& ruta) {
    std::ifstream archivo(ruta, std::ios::binary);
    std::string linea;
    if (!std::getline(archivo, linea) || linea != kCabeceraDiario)
        return std::nullopt;
    std::vector<Pieza> piezas;
    while (std::getline(archivo, linea)) {
        if (linea == kFinDiario)
            return piezas;
        if (linea.size() < 3 || (linea[0] != '0' && linea[0] != '1') || linea[1] != ' ')
            return std::nullopt;
        piezas.push_back({linea.substr(2), linea[0] == '1'});
    }
    return std::nullopt;
}

// The id of a save: the process and twelve hexadecimal digits.
bool EsId(std::string_view id) {
    const auto guion = id.find('-');
    if (guion == 0 || guion == std::string_view::npos || id.size() - guion - 1 != 12)
        return false;
    return std::all_of(id.begin(), id.begin() + static_cast<std::ptrdiff_t>(guion),
                       [](char c) { return c >= '0' && c <= '9'; }) &&
           std::all_of(id.begin() + static_cast<std::ptrdiff_t>(guion) + 1, id.end(),
                       [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// What one save left: its id's files by kind.
struct Restos {
    std::vector<std::string> temporales;  // the names whose ".nuevo" is there
    bool diario = false;
    bool deshacer = false;
};

void RecuperarUno(const OperacionesArchivo& op, const std::string& directorio,
                  const std::string& id, const Restos& restos) {
    const Rutas rutas(directorio, id);
    if (restos.diario) {
        if (const auto piezas = LeerDiario(rutas.Diario())) {
            Colocar(op, rutas, *piezas);
            Limpiar(op, rutas, *piezas);
            return;
        }
    } else if (restos.deshacer) {
        if (const auto piezas = LeerDiario(rutas.Deshacer())) {
            const std::string sinRestaurar = Restaurar(op, rutas, *piezas);
            if (!sinRestaurar.empty())
                throw ErrorGuardado("No se pudo deshacer un guardado interrumpido en " +
                                    directorio + ":" + sinRestaurar);
            return;
        }
        throw ErrorGuardado("No se puede leer " + Texto(rutas.Deshacer()) +
                            ", que dice cómo deshacer un guardado interrumpido");
    }
    // Died before its journal was whole: no file was replaced yet.
    for (const auto& nombre : restos.temporales)
        op.borrar(rutas.Temporal(nombre));
    if (restos.diario)
        op.borrar(rutas.Diario());
    op.sincronizarCarpeta(rutas.Carpeta());
}

}  // namespace

void RecuperarGuardados(const std::string& directorio, const OperacionesArchivo& operaciones) {
    std::error_code codigo;
    fs::directory_iterator carpeta(Ruta(directorio), codigo);
    std::map<std::string, Restos> porId;
    for (; !codigo && carpeta != fs::directory_iterator(); carpeta.increment(codigo)) {
        const std::string nombre = Texto(carpeta->path().filename());
        if (nombre.empty() || nombre[0] != '.')
            continue;
        for (const std::string_view tipo : {kNuevo, kDiario, kDeshacer}) {
            if (!nombre.ends_with(tipo))
                continue;
            const std::string_view resto =
                std::string_view(nombre).substr(1, nombre.size() - 1 - tipo.size());
            const auto punto = resto.rfind('.');
            if (punto == std::string_view::npos || !EsId(resto.substr(punto + 1)))
                continue;
            const std::string id(resto.substr(punto + 1));
            const std::string_view propio = resto.substr(0, punto);
            if (tipo == kNuevo) {
                porId[id].temporales.emplace_back(propio);
            } else if (propio == "guardado") {
                (tipo == kDiario ? porId[id].diario : porId[id].deshacer) = true;
            }
        }
    }
    for (const auto& [id, restos] : porId) {
        // One process saves one set at a time: a save of this process's id is over.
        const long proceso = std::strtol(id.c_str(), nullptr, 10);
        if (proceso != IdProcesoActual() && operaciones.procesoVivo(proceso))
            continue;
        try {
            RecuperarUno(operaciones, directorio, id, restos);
        } catch (const fs::filesystem_error& error) {
            throw ErrorGuardado("No se pudo terminar un guardado interrumpido en " + directorio +
                                ": " + Motivo(Texto(error.path1()), error.code()));
        }
    }
}

// One file on its way from its temporary copy to its place.
struct GuardadoImportacion::Archivo {
    std::string nombre;
    std::string destino;
    fs::path temporal;
    std::ofstream flujo;
    bool teniaAnterior = false;
};

GuardadoImportacion::GuardadoImportacion(const std::string& directorio,
                                         const std::vector<std::string>& nombres,
                                         OperacionesArchivo operaciones)
    : directorio_(directorio), operaciones_(std::move(operaciones)) {
    RecuperarGuardados(directorio_, operaciones_);
    id_ = std::to_string(IdProcesoActual()) + "-" + SufijoAlAzar();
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
        std::error_code codigo;
        const auto estado = fs::status(Ruta(a.destino), codigo);
        if (fs::exists(estado) && !fs::is_regular_file(estado))
            throw ErrorGuardado(a.destino + ": no es un archivo");
    }
    for (auto& a : archivos_) {
        errno = 0;
        a.flujo.open(a.temporal, std::ios::binary | std::ios::trunc);
        if (!a.flujo) {
            const auto motivo = Motivo(a.destino, UltimoError());
            Descartar();
            throw ErrorGuardado(motivo);
        }
    }
}

GuardadoImportacion::~GuardadoImportacion() {
    if (!confirmado_)
        Descartar();
}

void GuardadoImportacion::Agregar(std::size_t archivo, std::string_view bytes) {
    Archivo& a = archivos_[archivo];
    errno = 0;
    a.flujo.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!a.flujo)
        throw ErrorGuardado(Motivo(a.destino, UltimoError()));
}

void GuardadoImportacion::Confirmar() {
    const Rutas rutas(directorio_, id_);
    std::vector<Pieza> piezas;
    for (auto& a : archivos_) {
        errno = 0;
        a.flujo.close();
        if (!a.flujo)
            throw ErrorGuardado(Motivo(a.destino, UltimoError()));
    }
    // Until the journal is on the disk nothing has been replaced, and a failure only needs
    // the temporary files removed (the destructor does it).
    try {
        for (auto& a : archivos_) {
            operaciones_.sincronizarArchivo(a.temporal);
            a.teniaAnterior = Existe(Ruta(a.destino));
            piezas.push_back({a.nombre, a.teniaAnterior});
        }
        const std::string diario = TextoDiario(piezas);
        errno = 0;
        std::ofstream archivo(rutas.Diario(), std::ios::binary | std::ios::trunc);
        archivo.write(diario.data(), static_cast<std::streamsize>(diario.size()));
        archivo.close();
        if (!archivo) {
            throw fs::filesystem_error("write", rutas.Diario(), UltimoError());
        }
        operaciones_.sincronizarArchivo(rutas.Diario());
        operaciones_.sincronizarCarpeta(rutas.Carpeta());
    } catch (const fs::filesystem_error& error) {
        throw ErrorGuardado(Motivo(directorio_, error.code()));
    }
    std::size_t actual = 0;
    try {
        for (; actual < archivos_.size(); ++actual)
            Colocar(operaciones_, rutas, {piezas[actual]});
    } catch (const fs::filesystem_error& error) {
        std::string motivo = Motivo(archivos_[actual].destino, error.code());
        try {
            operaciones_.renombrar(rutas.Diario(), rutas.Deshacer());
            operaciones_.sincronizarCarpeta(rutas.Carpeta());
            motivo += Restaurar(operaciones_, rutas, piezas);
        } catch (const std::exception& otro) {
            motivo += "\nNo se pudo deshacer lo hecho (" + Razon(otro) +
                      "); se completará en el próximo guardado.";
        }
        confirmado_ = true;  // the journal says what remains to do
        throw ErrorGuardado(motivo);
    }
    confirmado_ = true;
    try {
        Limpiar(operaciones_, rutas, piezas);
    } catch (const std::exception&) {
        // The new files are in place; the journal stays, and the next save removes the
        // earlier files it still lists.
    }
}

// Before the journal: the temporary files go, and nothing else was touched.
void GuardadoImportacion::Descartar() {
    const Rutas rutas(directorio_, id_);
    for (auto& a : archivos_) {
        if (a.flujo.is_open())
            a.flujo.close();
        Borrar(a.temporal);
    }
    Borrar(rutas.Diario());
}

void GuardarArchivosImportacion(const std::string& directorio,
                                std::span<const ArchivoImportacion> archivos,
                                const OperacionesArchivo& operaciones) {
    std::vector<std::string> nombres;
    for (const auto& archivo : archivos)
        nombres.push_back(archivo.nombre);
    GuardadoImportacion guardado(directorio, nombres, operaciones);
    for (std::size_t i = 0; i < archivos.size(); ++i)
        guardado.Agregar(i, archivos[i].bytes);
    guardado.Confirmar();
}

}  // namespace manifiesto
