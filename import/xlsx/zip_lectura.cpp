#include "import/xlsx/zip_lectura.h"

#include <zip.h>

#include <algorithm>

#include "base/error.h"
#include "import/archivo_libro.h"
#include "import/mensaje_libro.h"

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

std::unique_ptr<ParteZip> ArchivoZip::Abrir(std::string_view nombre, bool menor) {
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
    zip_file* archivo = zip_fopen_index(zip_, *indice, 0);
    if (archivo == nullptr)
        throw Error("el archivo está dañado (parte «" + visible + "»)");
    const std::uint64_t comprimido =
        (estado.valid & ZIP_STAT_COMP_SIZE) != 0 ? estado.comp_size : 0;
    const std::uint64_t declarado = (estado.valid & ZIP_STAT_SIZE) != 0 ? estado.size : 0;
    return std::make_unique<ParteZip>(*this, visible, archivo, comprimido, declarado,
                                      menor ? limites_.porParteMenor : limites_.porParte);
}

ParteZip::ParteZip(ArchivoZip& archivo, std::string nombre, zip_file* archivoZip,
                   std::uint64_t comprimido, std::uint64_t declarado, std::uint64_t tope)
    : archivo_(archivo),
      nombre_(std::move(nombre)),
      zip_(archivoZip),
      comprimido_(comprimido),
      declarado_(declarado),
      tope_(tope) {}

ParteZip::~ParteZip() {
    zip_fclose(zip_);
}

std::size_t ParteZip::Leer(char* destino, std::size_t capacidad) {
    const zip_int64_t leidos = zip_fread(zip_, destino, capacidad);
    if (leidos < 0) {
        throw Error("los datos comprimidos de la parte «" + nombre_ + "» están dañados");
    }
    const auto n = static_cast<std::uint64_t>(leidos);
    leido_ += n;
    archivo_.totalLeido_ += n;
    const LimitesLectura& l = archivo_.limites_;
    const bool desproporcionado = leido_ > l.proporcionDesde && leido_ / l.proporcion > comprimido_;
    if (leido_ > tope_ || archivo_.totalLeido_ > l.total || desproporcionado) {
        throw Error("la parte «" + nombre_ +
                    "» se descomprime a un tamaño desmedido (posible bomba de descompresión)");
    }
    return static_cast<std::size_t>(n);
}

}  // namespace manifiesto::xlsx
