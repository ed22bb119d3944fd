/*
 * Opens an OLE compound file and gives access to the streams listed in its directory. The
 * constructor reads the header, then the sector table, then the directory, and each step needs the
 * one before. A stream is found by name through the directory tree, its chain of sectors is turned
 * into file offsets, and its bytes are read from the origin only when asked for. Small streams lie
 * inside a container stream with a table of their own; both of those chains are followed only as
 * far as needed and remembered between calls. Damage found on the way is thrown as an Error.
 */
#include "import/xls/archivo_compuesto.h"

#include <algorithm>

#include "base/error.h"
#include "import/xls/bytes_le.h"

namespace manifiesto {

using xls::U16;
using xls::U32;
using xls::U64;

namespace {

constexpr std::string_view kFirma("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
constexpr std::uint32_t kFinCadena = 0xFFFFFFFE;
constexpr std::uint32_t kLibre = 0xFFFFFFFF;
constexpr std::uint32_t kMaximoSector = 0xFFFFFFFA;
constexpr std::uint32_t kSinEntrada = 0xFFFFFFFF;
// These numbers start at byte 76 of the header and fill it exactly: 76 + 4 * 109 = 512.
constexpr std::size_t kEntradasDifatCabecera = 109;
constexpr std::uint8_t kTipoFlujo = 2;
constexpr std::uint8_t kTipoRaiz = 5;

[[noreturn]] void Danado(const std::string& motivo) {
    throw Error("el archivo está dañado (" + motivo + ")");
}

char16_t MayusculaAscii(char16_t c) {
    return (c >= u'a' && c <= u'z') ? c - u'a' + u'A' : c;
}

// Only ASCII letters are matched without regard to case. Each byte of `buscado` is widened to one
// UTF-16 unit, so the names asked for should be plain ASCII.
bool MismoNombre(const std::u16string& nombre, std::string_view buscado) {
    if (nombre.size() != buscado.size())
        return false;
    for (std::size_t i = 0; i < nombre.size(); ++i) {
        const auto b = static_cast<char16_t>(static_cast<unsigned char>(buscado[i]));
        if (MayusculaAscii(nombre[i]) != MayusculaAscii(b))
            return false;
    }
    return true;
}

}  // namespace

bool ArchivoCompuesto::TieneFirma(std::string_view bytes) {
    // On input shorter than the signature substr gives what there is, and the comparison is simply
    // false.
    return bytes.substr(0, kFirma.size()) == kFirma;
}

ArchivoCompuesto::ArchivoCompuesto(std::unique_ptr<OrigenBytes> origen)
    : origen_(std::move(origen)) {
    cabecera_ = std::string(origen_->Leer(0, 512));
    // The signature is checked before the length, so a short file of another kind is reported as
    // not being a workbook rather than as a truncated one.
    if (!TieneFirma(cabecera_))
        throw Error("no es un libro de Excel");
    if (cabecera_.size() < 512)
        Danado("el archivo está truncado");
    const std::uint16_t desplazamiento = U16(cabecera_, 30);
    const std::uint16_t desplazamientoMini = U16(cabecera_, 32);
    // The header gives the sizes as powers of two: 9 is a sector of 512 bytes, 12 one of 4096.
    if (desplazamiento != 9 && desplazamiento != 12)
        Danado("tamaño de sector no válido");
    // A reduced sector must be smaller than a normal one. Both are powers of two, so it then lies
    // whole within a single sector, which PosicionMini relies on when it returns one offset for
    // it.
    if (desplazamientoMini >= desplazamiento || desplazamientoMini < 2) {
        Danado("tamaño de sector reducido no válido");
    }
    tamanoSector_ = 1u << desplazamiento;
    tamanoMini_ = 1u << desplazamientoMini;
    corteMini_ = U32(cabecera_, 56);
    // The directory is itself a chain of sectors, so the table has to be complete before it is
    // read.
    LeerTablaSectores();
    LeerDirectorio();
}

std::string_view ArchivoCompuesto::Sector(std::uint32_t numero) const {
    // The header takes the room of one sector, hence the + 1: with 512-byte sectors, sector 0
    // starts at byte 512 and sector 3 at byte 2048. The sum is done in 64 bits because a large
    // number times the sector size does not fit in 32.
    const std::uint64_t inicio = (static_cast<std::uint64_t>(numero) + 1) * tamanoSector_;
    if (numero > kMaximoSector || inicio >= origen_->Tamano()) {
        Danado("un sector está fuera del archivo");
    }
    // The last sector of a file may be stored short; what it lacks is treated as missing data
    // by whoever needs those bytes.
    return origen_->Leer(inicio, tamanoSector_);
}

std::vector<std::uint32_t> ArchivoCompuesto::Seguir(std::uint32_t inicio,
                                                    const std::vector<std::uint32_t>& tabla,
                                                    std::uint64_t maximo, const char* que) const {
    // Each table entry holds the number of the sector that follows: with tabla[5] = 6 and tabla[6]
    // = kFinCadena, starting from 5 gives {5, 6}. Reaching `maximo` ends the walk without an
    // error, so the callers compare the length they get with the one they need.
    std::vector<std::uint32_t> cadena;
    std::vector<bool> visto(tabla.size(), false);
    std::uint32_t actual = inicio;
    while (actual != kFinCadena && cadena.size() < maximo) {
        if (actual >= tabla.size()) {
            Danado(std::string("la cadena de sectores ") + que + " sale de la tabla");
        }
        if (visto[actual])
            Danado(std::string("la cadena de sectores ") + que + " forma un bucle");
        visto[actual] = true;
        cadena.push_back(actual);
        actual = tabla[actual];
    }
    return cadena;
}

void ArchivoCompuesto::Extender(Cadena& cadena, std::size_t hasta, std::uint64_t maximo,
                                const char* que) const {
    // The same walk as Seguir, but resumable: `siguiente` keeps the place, so a later call goes on
    // from there instead of from the start. It stops once index `hasta` exists or the chain ends;
    // a chain that ends early is not an error here, and the callers check the index before using
    // it.
    if (cadena.visto.empty())
        cadena.visto.assign(tabla_.size(), false);
    while (cadena.sectores.size() <= hasta && !cadena.terminada) {
        const std::uint32_t actual = cadena.siguiente;
        if (actual == kFinCadena || cadena.sectores.size() >= maximo) {
            cadena.terminada = true;
            break;
        }
        if (actual >= tabla_.size())
            Danado(std::string("la cadena de sectores ") + que + " sale de la tabla");
        if (cadena.visto[actual])
            Danado(std::string("la cadena de sectores ") + que + " forma un bucle");
        cadena.visto[actual] = true;
        cadena.sectores.push_back(actual);
        cadena.siguiente = tabla_[actual];
    }
}

void ArchivoCompuesto::LeerTablaSectores() {
    const std::uint32_t sectoresTabla = U32(cabecera_, 44);
    std::uint32_t sectorDifat = U32(cabecera_, 68);
    const std::uint32_t sectoresDifat = U32(cabecera_, 72);
    // The + 1 leaves room for a last sector that is stored short.
    const std::uint64_t sectoresArchivo = origen_->Tamano() / tamanoSector_ + 1;
    if (sectoresTabla > sectoresArchivo || sectoresDifat > sectoresArchivo) {
        Danado("la tabla de sectores es mayor que el archivo");
    }

    // Table sectors past those that describe the file's own sectors could only lead outside it:
    // they are not read, so the table never takes more memory than the file has sectors.
    const std::size_t porSector = tamanoSector_ / 4;
    // For a 1 MiB file with 512-byte sectors, sectoresArchivo is 2049 and each table sector
    // describes 128, so at most 17 table sectors are read whatever the header says.
    const auto necesarios = static_cast<std::size_t>(
        std::min<std::uint64_t>(sectoresTabla, (sectoresArchivo + porSector - 1) / porSector));
    std::vector<std::uint32_t> difat;
    for (std::size_t i = 0; i < kEntradasDifatCabecera && difat.size() < necesarios; ++i) {
        difat.push_back(U32(cabecera_, 76 + 4 * i));
    }
    std::uint32_t leidos = 0;
    while (difat.size() < necesarios) {
        // Counting the sectors read against the header's figure also ends a list that links back
        // to itself.
        if (sectorDifat == kFinCadena || sectorDifat == kLibre || leidos >= sectoresDifat) {
            Danado("faltan sectores de la tabla");
        }
        const std::string_view sector = Sector(sectorDifat);
        if (sector.size() < tamanoSector_)
            Danado("el archivo está truncado");
        // The last entry of these sectors is not a table sector but the link to the next one, so a
        // 512-byte sector gives 127 numbers and not 128.
        for (std::size_t i = 0; i + 1 < porSector && difat.size() < necesarios; ++i) {
            difat.push_back(U32(sector, 4 * i));
        }
        sectorDifat = U32(sector, 4 * (porSector - 1));
        ++leidos;
    }

    tabla_.reserve(difat.size() * porSector);
    // The order matters: entry n of the joined table is the successor of sector n, so the table
    // sectors must be appended just as they are listed.
    for (const std::uint32_t numero : difat) {
        const std::string_view sector = Sector(numero);
        if (sector.size() < tamanoSector_)
            Danado("el archivo está truncado");
        for (std::size_t i = 0; i < porSector; ++i)
            tabla_.push_back(U32(sector, 4 * i));
    }
}

void ArchivoCompuesto::LeerDirectorio() {
    // Workbooks hold a handful of entries; a directory of thousands of sectors is a hostile one.
    constexpr std::uint64_t kSectoresDirectorio = 4096;
    // One sector more than the limit is allowed, so that a directory of exactly the limit can be
    // told from a longer one.
    const auto cadena =
        Seguir(U32(cabecera_, 48), tabla_, kSectoresDirectorio + 1, "del directorio");
    if (cadena.size() > kSectoresDirectorio)
        Danado("el directorio es desmedido");
    for (const std::uint32_t numero : cadena) {
        const std::string_view sector = Sector(numero);
        // Entries take 128 bytes, four to a 512-byte sector. Unused ones are kept as well, because
        // the tree links refer to entries by their position in this list.
        for (std::size_t pos = 0; pos + 128 <= sector.size(); pos += 128) {
            Entrada e;
            // The length counts the terminating NUL.
            const std::size_t largo = std::min<std::size_t>(U16(sector, pos + 64), 64);
            // The NUL is left out: a name of eight letters has length 18, and i runs from 0 to 14.
            // A length of 0 gives an empty name, and the cap at 64 keeps the reads within the
            // name's field.
            for (std::size_t i = 0; i + 2 < largo; i += 2) {
                e.nombre.push_back(static_cast<char16_t>(U16(sector, pos + i)));
            }
            e.tipo = static_cast<std::uint8_t>(sector[pos + 66]);
            e.izquierda = U32(sector, pos + 68);
            e.derecha = U32(sector, pos + 72);
            e.hijo = U32(sector, pos + 76);
            e.inicio = U32(sector, pos + 116);
            e.tamano = U64(sector, pos + 120);
            // Version 3 files keep only 32 bits of size; some writers leave garbage above.
            if (tamanoSector_ == 512)
                e.tamano &= 0xFFFFFFFFu;
            entradas_.push_back(std::move(e));
        }
    }
    // Buscar and PosicionMini use entry 0 as the root without looking again, so this check must
    // hold before either runs.
    if (entradas_.empty() || entradas_[0].tipo != kTipoRaiz)
        Danado("falta el directorio raíz");

    // Only the starts are noted here. Extender follows these two chains when a small stream is
    // first opened, so a file read only through large streams never pays for them.
    tablaMini_.siguiente = U32(cabecera_, 60);
    contenedorMini_.siguiente = entradas_[0].inicio;
}

std::uint32_t ArchivoCompuesto::SiguienteMini(std::uint32_t sector) const {
    const std::size_t porSector = tamanoSector_ / 4;
    // With 512-byte sectors, reduced sector 300 has its entry in the table's sector 2 (300 / 128),
    // at byte 176 (44 * 4).
    const std::size_t indice = sector / porSector;
    Extender(tablaMini_, indice, U32(cabecera_, 64), "de la tabla reducida");
    if (indice >= tablaMini_.sectores.size())
        Danado("la cadena de sectores reducida sale de la tabla");
    const std::string_view datos = Sector(tablaMini_.sectores[indice]);
    const std::size_t pos = (sector % porSector) * 4;
    if (datos.size() < pos + 4)
        Danado("el archivo está truncado");
    return U32(datos, pos);
}

std::uint64_t ArchivoCompuesto::PosicionMini(std::uint32_t sector) const {
    // With reduced sectors of 64 bytes and normal ones of 512, reduced sector 10 is at byte 640 of
    // the container: its second sector, 128 bytes in. What is returned is that place as an offset
    // in the file.
    const std::uint64_t byte = static_cast<std::uint64_t>(sector) * tamanoMini_;
    const std::uint64_t contenedor = entradas_[0].tamano;
    if (byte + tamanoMini_ > contenedor)
        Danado("un sector reducido está fuera de su contenedor");
    const std::size_t indice = static_cast<std::size_t>(byte / tamanoSector_);
    Extender(contenedorMini_, indice, (contenedor + tamanoSector_ - 1) / tamanoSector_,
             "del flujo reducido");
    if (indice >= contenedorMini_.sectores.size())
        Danado("un flujo está truncado");  // the container's own chain ends too soon
    return (static_cast<std::uint64_t>(contenedorMini_.sectores[indice]) + 1) * tamanoSector_ +
           byte % tamanoSector_;
}

// A stream read in place: where each of its sectors starts in the file, and runs of sectors that
// follow one another there read at once.
class ArchivoCompuesto::Flujo_ : public FlujoBytes {
  public:
    // The stream keeps a reference to the archive, which must outlive it. `inicios` needs one
    // offset for each unit of `tamano`, counting a partial last one, since Leer indexes it
    // directly.
    Flujo_(const ArchivoCompuesto& archivo, std::vector<std::uint64_t> inicios,
           std::uint32_t unidad, std::uint64_t tamano)
        : archivo_(archivo), inicios_(std::move(inicios)), unidad_(unidad), tamano_(tamano) {}

    std::uint64_t Tamano() const override { return tamano_; }

    std::size_t Leer(std::uint64_t posicion, char* destino, std::size_t cantidad) override {
        // Reading at or past the end gives 0, and a read that crosses the end is cut to what is
        // left. Within the stream, bytes the origin cannot supply are an error and not a short
        // count.
        if (posicion >= tamano_)
            return 0;
        cantidad = static_cast<std::size_t>(std::min<std::uint64_t>(cantidad, tamano_ - posicion));
        std::size_t hecho = 0;
        while (hecho < cantidad) {
            const auto i = static_cast<std::size_t>(posicion / unidad_);
            const auto desde = static_cast<std::size_t>(posicion % unidad_);
            // Grows the run from i to j while the next unit follows in the file and the run does
            // not yet cover the request. With units of 512 starting at 512, 1024 and 4096, reading
            // 1200 bytes from position 100 takes 924 in one read across the first two, then 276
            // from 4096.
            std::size_t j = i;
            while (j + 1 < inicios_.size() && inicios_[j + 1] == inicios_[j] + unidad_ &&
                   (j + 1 - i) * unidad_ - desde < cantidad - hecho)
                ++j;
            const std::size_t n = std::min(cantidad - hecho, (j - i + 1) * unidad_ - desde);
            if (archivo_.origen_->LeerEn(inicios_[i] + desde, destino + hecho, n) < n)
                Danado("un flujo está truncado");
            hecho += n;
            posicion += n;
        }
        return hecho;
    }

  private:
    const ArchivoCompuesto& archivo_;
    std::vector<std::uint64_t> inicios_;
    std::uint64_t unidad_;
    std::uint64_t tamano_;
};

const ArchivoCompuesto::Entrada* ArchivoCompuesto::Buscar(std::string_view nombre) const {
    // The children of the root form a binary tree through the sibling links; walk it with a
    // visited mark so that a damaged tree cannot loop.
    std::vector<bool> visto(entradas_.size(), false);
    visto[0] = true;
    // Only sibling links are followed from the root's child, so a stream inside a nested storage
    // is not found. The order of the names in the tree is not relied on: a badly sorted directory
    // costs time, not a missed stream.
    std::vector<std::uint32_t> pendientes{entradas_[0].hijo};
    while (!pendientes.empty()) {
        const std::uint32_t i = pendientes.back();
        pendientes.pop_back();
        if (i == kSinEntrada)
            continue;
        // A link to an entry already seen, the root included, is reported as damage and not
        // skipped, so each entry is visited at most once.
        if (i >= entradas_.size() || visto[i])
            Danado("el directorio está dañado");
        visto[i] = true;
        const Entrada& e = entradas_[i];
        if (e.tipo == kTipoFlujo && MismoNombre(e.nombre, nombre))
            return &e;
        pendientes.push_back(e.izquierda);
        pendientes.push_back(e.derecha);
    }
    return nullptr;
}

bool ArchivoCompuesto::TieneFlujo(std::string_view nombre) const {
    // A damaged directory throws here too, so false means that the walk ended without finding the
    // name.
    return Buscar(nombre) != nullptr;
}

std::unique_ptr<FlujoBytes> ArchivoCompuesto::AbrirFlujo(std::string_view nombre) const {
    // A missing stream gives null, while one whose chain is broken or too short throws.
    const Entrada* e = Buscar(nombre);
    if (e == nullptr)
        return nullptr;
    std::vector<std::uint64_t> inicios;
    // Sizes below the header's cutoff live in the reduced container. A stream of 1000 bytes with
    // 64-byte units needs 16 of them; an empty one needs none, and its start is never looked at.
    if (e->tamano < corteMini_) {
        const std::uint64_t sectores = (e->tamano + tamanoMini_ - 1) / tamanoMini_;
        std::vector<std::uint32_t> vistos;
        std::uint32_t actual = e->inicio;
        while (inicios.size() < sectores && actual != kFinCadena) {
            // At most 64 sectors: a plain search finds a loop.
            if (std::find(vistos.begin(), vistos.end(), actual) != vistos.end())
                Danado("la cadena de sectores reducida forma un bucle");
            vistos.push_back(actual);
            inicios.push_back(PosicionMini(actual));
            actual = SiguienteMini(actual);
        }
        if (inicios.size() < sectores)
            Danado("un flujo está truncado");
        return std::make_unique<Flujo_>(*this, std::move(inicios), tamanoMini_, e->tamano);
    }
    const std::uint64_t sectores = (e->tamano + tamanoSector_ - 1) / tamanoSector_;
    if (sectores > tabla_.size())
        Danado("un flujo es mayor que el archivo");
    const auto cadena = Seguir(e->inicio, tabla_, sectores, "de un flujo");
    // Seguir stops quietly at the end mark, so a chain shorter than the size calls for is caught
    // here.
    if (cadena.size() < sectores)
        Danado("un flujo está truncado");
    inicios.reserve(cadena.size());
    for (const std::uint32_t numero : cadena) {
        // The same bounds as in Sector, checked for the whole chain at opening because Leer goes
        // straight to the origin. Only the start must lie inside the file, so a last sector stored
        // short fails only if its missing bytes are read.
        const std::uint64_t inicio = (static_cast<std::uint64_t>(numero) + 1) * tamanoSector_;
        if (numero > kMaximoSector || inicio >= origen_->Tamano())
            Danado("un sector está fuera del archivo");
        inicios.push_back(inicio);
    }
    return std::make_unique<Flujo_>(*this, std::move(inicios), tamanoSector_, e->tamano);
}

std::optional<std::string> ArchivoCompuesto::Flujo(std::string_view nombre) const {
    auto flujo = AbrirFlujo(nombre);
    if (!flujo)
        return std::nullopt;
    std::string datos(static_cast<std::size_t>(flujo->Tamano()), '\0');
    // The count needs no check: Leer fills the whole string or throws.
    flujo->Leer(0, datos.data(), datos.size());
    return datos;
}

ArchivoCompuesto::~ArchivoCompuesto() = default;

}  // namespace manifiesto
