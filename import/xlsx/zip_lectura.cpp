#include "import/xlsx/zip_lectura.h"

#include <zip.h>
#include <zlib.h>

#include <algorithm>
#include <climits>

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

// Compressed bytes asked of the archive at a time.
constexpr std::size_t kEntrada = std::size_t{64} << 10;

std::string RazonApertura(int codigo, const std::string& ruta) {
    switch (codigo) {
        case ZIP_ER_NOENT:
        case ZIP_ER_OPEN:
            return MotivoSinAbrir(ruta);
        case ZIP_ER_READ:
        case ZIP_ER_SEEK:
            return "no se pudo leer el archivo";
        case ZIP_ER_MEMORY:
            return "memoria insuficiente";
        default:
            return "el archivo está dañado o incompleto (no es un ZIP válido)";
    }
}

}  // namespace

ArchivoZip::ArchivoZip(const std::string& ruta, LimitesLectura limites) : limites_(limites) {
    int codigo = 0;
    zip_ = zip_open(ruta.c_str(), ZIP_RDONLY, &codigo);
    if (zip_ == nullptr)
        throw Error(RazonApertura(codigo, ruta));
    const zip_int64_t cantidad = zip_get_num_entries(zip_, 0);
    nombres_.reserve(static_cast<std::size_t>(std::max<zip_int64_t>(cantidad, 0)));
    for (zip_int64_t i = 0; i < cantidad; ++i) {
        const char* nombre = zip_get_name(zip_, static_cast<zip_uint64_t>(i), 0);
        if (nombre != nullptr) {
            nombres_.emplace_back(NormalizarNombreParte(nombre), static_cast<std::uint64_t>(i));
        }
    }
    // The first of equal names wins, as it would in a plain look-up.
    std::stable_sort(nombres_.begin(), nombres_.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
}

ArchivoZip::~ArchivoZip() {
    if (zip_ != nullptr)
        zip_discard(zip_);
}

std::optional<std::uint64_t> ArchivoZip::Buscar(std::string_view nombre) const {
    const std::string clave = NormalizarNombreParte(nombre);
    const auto it =
        std::lower_bound(nombres_.begin(), nombres_.end(), clave,
                         [](const auto& e, const std::string& k) { return e.first < k; });
    if (it == nombres_.end() || it->first != clave)
        return std::nullopt;
    return it->second;
}

bool ArchivoZip::Existe(std::string_view nombre) const {
    return Buscar(nombre).has_value();
}

DatosParte ArchivoZip::Examinar(std::string_view nombre) const {
    const auto indice = Buscar(nombre);
    const std::string visible(nombre);
    if (!indice)
        throw Error("falta la parte «" + visible + "»");
    zip_stat_t estado;
    zip_stat_init(&estado);
    if (zip_stat_index(zip_, *indice, 0, &estado) != 0) {
        throw Error("el archivo está dañado (parte «" + visible + "»)");
    }
    if ((estado.valid & ZIP_STAT_ENCRYPTION_METHOD) != 0 &&
        estado.encryption_method != ZIP_EM_NONE) {
        throw Error(std::string(kMotivoContrasena));
    }
    // Spreadsheet programs only ever store or deflate; other methods reach ratios that no cap
    // on a deflate stream would foresee.
    if ((estado.valid & ZIP_STAT_COMP_METHOD) != 0 && estado.comp_method != ZIP_CM_STORE &&
        estado.comp_method != ZIP_CM_DEFLATE) {
        throw Error("la parte «" + visible + "» usa un método de compresión no admitido");
    }
    DatosParte datos;
    datos.indice = *indice;
    datos.comprimido = (estado.valid & ZIP_STAT_COMP_SIZE) != 0 ? estado.comp_size : 0;
    if ((estado.valid & ZIP_STAT_SIZE) != 0)
        datos.tamano = estado.size;
    if ((estado.valid & ZIP_STAT_CRC) != 0)
        datos.crc = estado.crc;
    // A deflated part comes raw, to be inflated here; a stored one as libzip checks it.
    datos.desinflar =
        (estado.valid & ZIP_STAT_COMP_METHOD) != 0 && estado.comp_method == ZIP_CM_DEFLATE;
    return datos;
}

std::unique_ptr<ParteZip> ArchivoZip::Abrir(std::string_view nombre, bool menor) {
    const DatosParte datos = Examinar(nombre);
    zip_file* archivo =
        zip_fopen_index(zip_, datos.indice, datos.desinflar ? ZIP_FL_COMPRESSED : zip_flags_t{0});
    const std::string visible(nombre);
    if (archivo == nullptr)
        throw Error("el archivo está dañado (parte «" + visible + "»)");
    return std::make_unique<ParteZip>(*this, visible, archivo, datos,
                                      menor ? limites_.porParteMenor : limites_.porParte);
}

void ParteZip::CerrarArchivo::operator()(zip_file* archivo) const {
    zip_fclose(archivo);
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

ParteZip::ParteZip(ArchivoZip& archivo, std::string nombre, zip_file* archivoZip, DatosParte datos,
                   std::uint64_t tope)
    : zip_(archivoZip), archivo_(archivo), nombre_(std::move(nombre)), datos_(datos), tope_(tope) {
    if (!datos_.desinflar)
        return;
    entrada_ = std::make_unique_for_overwrite<unsigned char[]>(kEntrada);
    flujo_ = std::make_unique<Flujo>();
}

ParteZip::~ParteZip() = default;

void ParteZip::Danada() const {
    throw Error("los datos comprimidos de la parte «" + nombre_ + "» están dañados");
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
            const zip_int64_t leidos = zip_fread(zip_.get(), entrada_.get(), kEntrada);
            if (leidos < 0)
                Danada();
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
    if (terminada_) {
        const std::uint64_t total = leido_ + dados;
        if ((datos_.crc && crc_ != *datos_.crc) || (datos_.tamano && total != *datos_.tamano)) {
            Danada();
        }
    }
    return dados;
}

std::size_t ParteZip::Leer(char* destino, std::size_t capacidad) {
    std::size_t n = 0;
    if (flujo_) {
        n = Inflar(destino, capacidad);
    } else {
        const zip_int64_t leidos = zip_fread(zip_.get(), destino, capacidad);
        if (leidos < 0)
            Danada();
        n = static_cast<std::size_t>(leidos);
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
