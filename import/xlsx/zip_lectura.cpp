#include "import/xlsx/zip_lectura.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstring>
#include <fstream>
#include <streambuf>

#include "base/error.h"
#include "import/archivo_libro.h"
#include "import/mensaje_libro.h"
#include "import/xlsx/crc32.h"

namespace manifiesto::xlsx {

std::string NormalizarNombreParte(std::string_view nombre) {
    std::string normal(nombre);
    for (char& c : normal) {
        if (c == '\\')
            c = '/';
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    if (!normal.empty() && normal.front() == '/')
        normal.erase(0, 1);
    return normal;
}

namespace {

// Compressed bytes read from the file at a time, and the directory's bytes.
constexpr std::size_t kEntrada = std::size_t{64} << 10;

// Signatures of the records this reader meets.
constexpr std::uint32_t kFirmaLocal = 0x04034b50;
constexpr std::uint32_t kFirmaCentral = 0x02014b50;
constexpr std::uint32_t kFirmaFin = 0x06054b50;
constexpr std::uint32_t kFirmaFin64 = 0x06064b50;
constexpr std::uint32_t kFirmaLocalizador64 = 0x07064b50;

constexpr std::size_t kCentral = 46;  // fixed part of a directory entry
constexpr std::size_t kLocal = 30;    // fixed part of a local header
constexpr std::size_t kFin = 22;      // end of directory record, without its comment

constexpr std::uint16_t kAlmacenado = 0;
constexpr std::uint16_t kDesinflado = 8;
// Encrypted (bit 0), or with PKWARE's strong encryption (bit 6).
constexpr std::uint16_t kCifrado = 0x0001 | 0x0040;

std::uint16_t U16(const unsigned char* p) {
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}
std::uint32_t U32(const unsigned char* p) {
    return static_cast<std::uint32_t>(U16(p)) | static_cast<std::uint32_t>(U16(p + 2)) << 16;
}
std::uint64_t U64(const unsigned char* p) {
    return static_cast<std::uint64_t>(U32(p)) | static_cast<std::uint64_t>(U32(p + 4)) << 32;
}

[[noreturn]] void NoEsZip() {
    throw Error("el archivo está dañado o incompleto (no es un ZIP válido)");
}

// Reads `cantidad` bytes at `posicion`, all of them or an error.
void LeerEn(std::istream& archivo, std::uint64_t posicion, char* destino, std::size_t cantidad) {
    archivo.clear();
    archivo.seekg(static_cast<std::streamoff>(posicion));
    archivo.read(destino, static_cast<std::streamsize>(cantidad));
    if (archivo.gcount() != static_cast<std::streamsize>(cantidad))
        throw Error("no se pudo leer el archivo");
}

// The directory read in order from the file, a buffer at a time.
class LectorDirectorio {
  public:
    LectorDirectorio(std::istream& archivo, std::uint64_t desde, std::uint64_t hasta)
        : archivo_(archivo), posicion_(desde), fin_(hasta), buffer_(kEntrada) {}

    // The next `cantidad` bytes, contiguous, valid until the next call; nullptr when the
    // directory ends before them.
    const unsigned char* Tomar(std::size_t cantidad) {
        if (usados_ + cantidad > cargados_) {
            if (cantidad > fin_ - posicion_ + (cargados_ - usados_))
                return nullptr;
            std::memmove(buffer_.data(), buffer_.data() + usados_, cargados_ - usados_);
            cargados_ -= usados_;
            usados_ = 0;
            if (buffer_.size() < cantidad)
                buffer_.resize(cantidad);
            const auto pedir = static_cast<std::size_t>(
                std::min<std::uint64_t>(buffer_.size() - cargados_, fin_ - posicion_));
            LeerEn(archivo_, posicion_, reinterpret_cast<char*>(buffer_.data()) + cargados_, pedir);
            posicion_ += pedir;
            cargados_ += pedir;
        }
        const unsigned char* p = buffer_.data() + usados_;
        usados_ += cantidad;
        return p;
    }
    // Where the next entry starts in the file.
    std::uint64_t Posicion() const { return posicion_ - (cargados_ - usados_); }

  private:
    std::istream& archivo_;
    std::uint64_t posicion_;
    std::uint64_t fin_;
    std::vector<unsigned char> buffer_;
    std::size_t cargados_ = 0;
    std::size_t usados_ = 0;
};

// One entry of the directory as the file holds it, the name not yet normalized.
struct EntradaLeida {
    std::string_view nombre;
    ArchivoZip::Entrada datos;
};

// The next entry, or nothing when the directory does not hold a whole one there.
std::optional<EntradaLeida> LeerEntrada(LectorDirectorio& lector) {
    const unsigned char* p = lector.Tomar(kCentral);
    if (p == nullptr || U32(p) != kFirmaCentral)
        return std::nullopt;
    EntradaLeida e;
    e.datos.banderas = U16(p + 8);
    e.datos.metodo = U16(p + 10);
    e.datos.crc = U32(p + 16);
    e.datos.comprimido = U32(p + 20);
    e.datos.tamano = U32(p + 24);
    const std::size_t largoNombre = U16(p + 28);
    const std::size_t largoExtra = U16(p + 30);
    const std::size_t largoComentario = U16(p + 32);
    e.datos.local = U32(p + 42);
    const unsigned char* resto = lector.Tomar(largoNombre + largoExtra + largoComentario);
    if (resto == nullptr)
        return std::nullopt;
    e.nombre = std::string_view(reinterpret_cast<const char*>(resto), largoNombre);
    // Sizes and offsets past 4 GiB are in the ZIP64 extra field, those marked all ones in
    // order.
    const unsigned char* extra = resto + largoNombre;
    const unsigned char* const finExtra = extra + largoExtra;
    while (finExtra - extra >= 4) {
        const std::uint16_t id = U16(extra);
        const std::size_t largo = std::min<std::size_t>(U16(extra + 2), finExtra - extra - 4);
        if (id == 0x0001) {
            const unsigned char* campo = extra + 4;
            const unsigned char* const finCampo = campo + largo;
            for (std::uint64_t* valor : {&e.datos.tamano, &e.datos.comprimido, &e.datos.local}) {
                if (*valor != 0xFFFFFFFFu)
                    continue;
                if (finCampo - campo < 8)
                    break;
                *valor = U64(campo);
                campo += 8;
            }
        }
        extra += 4 + largo;
    }
    return e;
}

// The stored name matches a normalized one, compared as normalized without a copy.
bool Coincide(std::string_view crudo, std::string_view clave) {
    if (!crudo.empty() && (crudo.front() == '/' || crudo.front() == '\\'))
        crudo.remove_prefix(1);
    if (crudo.size() != clave.size())
        return false;
    for (std::size_t i = 0; i < crudo.size(); ++i) {
        char c = crudo[i];
        if (c == '\\')
            c = '/';
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c != clave[i])
            return false;
    }
    return true;
}

// Bytes in memory read as a stream, without a copy: seeking moves over them.
class BufferMemoria : public std::streambuf {
  public:
    explicit BufferMemoria(const std::string& bytes) {
        // Only ever read: the get area's pointers are not const in std::streambuf's interface.
        char* inicio = const_cast<char*>(bytes.data());
        setg(inicio, inicio, inicio + bytes.size());
    }

  protected:
    pos_type seekoff(off_type desplazamiento, std::ios_base::seekdir desde,
                     std::ios_base::openmode) override {
        const off_type base = desde == std::ios_base::beg   ? 0
                              : desde == std::ios_base::cur ? gptr() - eback()
                                                            : egptr() - eback();
        return Ir(base + desplazamiento);
    }
    pos_type seekpos(pos_type posicion, std::ios_base::openmode) override {
        return Ir(static_cast<off_type>(posicion));
    }

  private:
    pos_type Ir(off_type posicion) {
        if (posicion < 0 || posicion > egptr() - eback())
            return pos_type(off_type(-1));
        setg(eback(), eback() + posicion, egptr());
        return pos_type(posicion);
    }
};

class FlujoMemoria : public std::istream {
  public:
    explicit FlujoMemoria(std::shared_ptr<const std::string> bytes)
        : std::istream(nullptr), bytes_(std::move(bytes)), buffer_(*bytes_) {
        rdbuf(&buffer_);
    }

  private:
    std::shared_ptr<const std::string> bytes_;
    BufferMemoria buffer_;
};

}  // namespace

std::unique_ptr<std::istream> ArchivoZip::AbrirBytes() const {
    if (memoria_)
        return std::make_unique<FlujoMemoria>(memoria_);
    auto archivo = std::make_unique<std::ifstream>(RutaDeLibro(ruta_), std::ios::binary);
    if (!*archivo)
        throw Error(MotivoSinAbrir(ruta_));
    return archivo;
}

ArchivoZip::ArchivoZip(const std::string& ruta, LimitesLectura limites)
    : ruta_(ruta), limites_(limites) {
    LeerDirectorio();
}

ArchivoZip::ArchivoZip(std::shared_ptr<const std::string> bytes, const std::string& ruta,
                       LimitesLectura limites)
    : ruta_(ruta), memoria_(std::move(bytes)), limites_(limites) {
    LeerDirectorio();
}

void ArchivoZip::LeerDirectorio() {
    const std::unique_ptr<std::istream> flujo = AbrirBytes();
    std::istream& archivo = *flujo;
    archivo.seekg(0, std::ios::end);
    const std::streamoff tamano = archivo.tellg();
    if (tamano < 0)
        throw Error("no se pudo leer el archivo");
    tamanoArchivo_ = static_cast<std::uint64_t>(tamano);

    // The end of directory record is the last thing in the file but for a comment of up to
    // 64 KiB: the last one whose comment reaches exactly to the end is taken.
    const auto cola =
        static_cast<std::size_t>(std::min<std::uint64_t>(tamanoArchivo_, kFin + 0xFFFF + 20));
    if (cola < kFin)
        NoEsZip();
    std::vector<unsigned char> fin(cola);
    LeerEn(archivo, tamanoArchivo_ - cola, reinterpret_cast<char*>(fin.data()), cola);
    std::optional<std::size_t> registro;
    for (std::size_t i = cola - kFin + 1; i-- > 0;) {
        if (U32(&fin[i]) == kFirmaFin && i + kFin + U16(&fin[i + 20]) == cola) {
            registro = i;
            break;
        }
    }
    if (!registro)
        NoEsZip();
    const unsigned char* r = &fin[*registro];
    std::uint64_t cantidad = U16(r + 10);
    std::uint64_t tamanoDirectorio = U32(r + 12);
    std::uint64_t inicioDirectorio = U32(r + 16);
    const std::uint64_t posicionFin = tamanoArchivo_ - cola + *registro;
    if (U16(r + 4) != 0 || U16(r + 6) != 0 || U16(r + 8) != U16(r + 10))
        NoEsZip();  // split over several disks
    // ZIP64: a locator just before the record points to the larger record.
    if (*registro >= 20 && U32(&fin[*registro - 20]) == kFirmaLocalizador64) {
        const std::uint64_t donde = U64(&fin[*registro - 20 + 8]);
        std::array<unsigned char, 56> fin64{};
        if (donde + fin64.size() > posicionFin)
            NoEsZip();
        LeerEn(archivo, donde, reinterpret_cast<char*>(fin64.data()), fin64.size());
        if (U32(fin64.data()) != kFirmaFin64)
            NoEsZip();
        cantidad = U64(&fin64[32]);
        tamanoDirectorio = U64(&fin64[40]);
        inicioDirectorio = U64(&fin64[48]);
    }
    if (inicioDirectorio > posicionFin || tamanoDirectorio > posicionFin - inicioDirectorio)
        NoEsZip();
    finDirectorio_ = inicioDirectorio + tamanoDirectorio;

    // The first entries are kept; the rest, if any, are looked up in the file when asked for.
    LectorDirectorio lector(archivo, inicioDirectorio, finDirectorio_);
    const auto guardar = static_cast<std::uint64_t>(limites_.entradasGuardadas);
    entradas_.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(cantidad, guardar)));
    for (std::uint64_t i = 0; i < cantidad; ++i) {
        if (i == guardar) {
            restoDesde_ = lector.Posicion();
            restoCantidad_ = cantidad - i;
            break;
        }
        std::optional<EntradaLeida> e = LeerEntrada(lector);
        if (!e)
            NoEsZip();
        e->datos.nombre = NormalizarNombreParte(e->nombre);
        entradas_.push_back(std::move(e->datos));
    }
    // The first of equal names wins, as it would in a plain look-up.
    std::stable_sort(entradas_.begin(), entradas_.end(),
                     [](const Entrada& a, const Entrada& b) { return a.nombre < b.nombre; });
}

ArchivoZip::~ArchivoZip() = default;

std::optional<ArchivoZip::Entrada> ArchivoZip::Buscar(std::string_view nombre) const {
    const std::string clave = NormalizarNombreParte(nombre);
    const auto it =
        std::lower_bound(entradas_.begin(), entradas_.end(), clave,
                         [](const Entrada& e, const std::string& k) { return e.nombre < k; });
    if (it != entradas_.end() && it->nombre == clave)
        return *it;
    if (restoCantidad_ == 0)
        return std::nullopt;
    return BuscarEnElResto(clave);
}

// One pass over the entries not kept, in directory order, for one name: the few parts a
// workbook is read from cost a pass each at most, and no memory.
std::optional<ArchivoZip::Entrada> ArchivoZip::BuscarEnElResto(const std::string& clave) const {
    const std::lock_guard bloqueo(buscando_);
    for (const auto& [nombre, entrada] : buscadas_) {
        if (nombre == clave)
            return entrada;
    }
    const std::unique_ptr<std::istream> archivo = AbrirBytes();
    LectorDirectorio lector(*archivo, restoDesde_, finDirectorio_);
    std::optional<Entrada> hallada;
    for (std::uint64_t i = 0; i < restoCantidad_; ++i) {
        std::optional<EntradaLeida> e = LeerEntrada(lector);
        if (!e)
            NoEsZip();
        if (Coincide(e->nombre, clave)) {
            hallada = std::move(e->datos);
            hallada->nombre = clave;
            break;
        }
    }
    buscadas_.emplace_back(clave, hallada);
    return hallada;
}

bool ArchivoZip::Existe(std::string_view nombre) const {
    return Buscar(nombre).has_value();
}

DatosParte ArchivoZip::Examinar(std::string_view nombre) const {
    const std::optional<Entrada> entrada = Buscar(nombre);
    const std::string visible(nombre);
    if (!entrada)
        throw Error("falta la parte «" + visible + "»");
    if ((entrada->banderas & kCifrado) != 0)
        throw Error(std::string(kMotivoContrasena));
    // Spreadsheet programs only ever store or deflate; other methods reach ratios that no cap
    // on a deflate stream would foresee.
    if (entrada->metodo != kAlmacenado && entrada->metodo != kDesinflado)
        throw Error("la parte «" + visible + "» usa un método de compresión no admitido");
    DatosParte datos;
    datos.local = entrada->local;
    datos.comprimido = entrada->comprimido;
    datos.tamano = entrada->tamano;
    datos.crc = entrada->crc;
    datos.desinflar = entrada->metodo == kDesinflado;
    return datos;
}

std::unique_ptr<ParteZip> ArchivoZip::Abrir(std::string_view nombre, bool menor) {
    return std::make_unique<ParteZip>(*this, std::string(nombre), Examinar(nombre),
                                      menor ? limites_.porParteMenor : limites_.porParte);
}

// zlib's inflate state, ended with the part.
struct ParteZip::Flujo {
    z_stream z{};
    Flujo() {
        if (inflateInit2(&z, -MAX_WBITS) != Z_OK)
            throw Error("memoria insuficiente");
    }
    ~Flujo() { inflateEnd(&z); }
    Flujo(const Flujo&) = delete;
    Flujo& operator=(const Flujo&) = delete;
};

ParteZip::ParteZip(ArchivoZip& archivo, std::string nombre, DatosParte datos, std::uint64_t tope)
    : archivo_(archivo),
      nombre_(std::move(nombre)),
      datos_(datos),
      tope_(tope),
      flujoArchivo_(archivo.AbrirBytes()) {
    // The data follow the local header, whose name and extra field may differ in length from
    // the directory's.
    std::array<unsigned char, kLocal> local{};
    const auto danada = [&] { throw Error("el archivo está dañado (parte «" + nombre_ + "»)"); };
    if (datos_.local > archivo.tamanoArchivo_ || archivo.tamanoArchivo_ - datos_.local < kLocal)
        danada();
    LeerEn(*flujoArchivo_, datos_.local, reinterpret_cast<char*>(local.data()), local.size());
    if (U32(local.data()) != kFirmaLocal)
        danada();
    const std::uint64_t inicio = datos_.local + kLocal + U16(&local[26]) + U16(&local[28]);
    if (inicio > archivo.tamanoArchivo_ || datos_.comprimido > archivo.tamanoArchivo_ - inicio)
        danada();
    flujoArchivo_->seekg(static_cast<std::streamoff>(inicio));
    if (!datos_.desinflar)
        return;
    entrada_ = std::make_unique_for_overwrite<unsigned char[]>(kEntrada);
    flujo_ = std::make_unique<Flujo>();
}

ParteZip::~ParteZip() = default;

void ParteZip::Danada() const {
    throw Error("los datos comprimidos de la parte «" + nombre_ + "» están dañados");
}

std::size_t ParteZip::LeerCrudo(char* destino, std::size_t capacidad) {
    const auto pedido = static_cast<std::size_t>(
        std::min<std::uint64_t>(capacidad, datos_.comprimido - crudoLeido_));
    if (pedido == 0)
        return 0;
    flujoArchivo_->read(destino, static_cast<std::streamsize>(pedido));
    if (flujoArchivo_->gcount() != static_cast<std::streamsize>(pedido))
        Danada();
    crudoLeido_ += pedido;
    return pedido;
}

void ParteZip::Comprobar(std::uint64_t total) const {
    if ((datos_.crc && crc_ != *datos_.crc) || (datos_.tamano && total != *datos_.tamano))
        Danada();
}

// Inflates until some bytes come out or the stream ends; at its end the bytes must be those the
// directory declares.
std::size_t ParteZip::Inflar(char* destino, std::size_t capacidad) {
    if (terminada_)
        return 0;
    z_stream& z = flujo_->z;
    const auto pedido = static_cast<uInt>(std::min<std::size_t>(capacidad, UINT_MAX));
    z.next_out = reinterpret_cast<Bytef*>(destino);
    z.avail_out = pedido;
    do {
        if (z.avail_in == 0 && !agotada_) {
            const std::size_t leidos = LeerCrudo(reinterpret_cast<char*>(entrada_.get()), kEntrada);
            agotada_ = leidos == 0;
            z.next_in = entrada_.get();
            z.avail_in = static_cast<uInt>(leidos);
        }
        const int resultado = inflate(&z, Z_NO_FLUSH);
        if (resultado == Z_STREAM_END) {
            terminada_ = true;
            break;
        }
        if (resultado == Z_MEM_ERROR)
            throw Error("memoria insuficiente");
        // No way on: the compressed bytes end before the stream does, or they are not deflate.
        if ((resultado == Z_BUF_ERROR && agotada_) ||
            (resultado != Z_OK && resultado != Z_BUF_ERROR)) {
            Danada();
        }
    } while (z.avail_out == pedido);
    const std::size_t dados = pedido - z.avail_out;
    crc_ = Crc32(crc_, destino, dados);
    if (terminada_)
        Comprobar(leido_ + dados);
    return dados;
}

std::size_t ParteZip::Leer(char* destino, std::size_t capacidad) {
    std::size_t n = 0;
    if (flujo_) {
        n = Inflar(destino, capacidad);
    } else if (!terminada_) {
        n = LeerCrudo(destino, capacidad);
        crc_ = Crc32(crc_, destino, n);
        if (crudoLeido_ == datos_.comprimido) {
            terminada_ = true;
            Comprobar(leido_ + n);
        }
    }
    leido_ += n;
    archivo_.totalLeido_ += n;
    const LimitesLectura& l = archivo_.limites_;
    const bool desproporcionado =
        leido_ > l.proporcionDesde && leido_ / l.proporcion > datos_.comprimido;
    if (leido_ > tope_ || archivo_.totalLeido_ > l.total || desproporcionado) {
        throw Error("la parte «" + nombre_ +
                    "» se descomprime a un tamaño desmedido (posible bomba de descompresión)");
    }
    return n;
}

}  // namespace manifiesto::xlsx
