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
constexpr std::size_t kEntradasDifatCabecera = 109;
constexpr std::uint8_t kTipoFlujo = 2;
constexpr std::uint8_t kTipoRaiz = 5;

[[noreturn]] void Danado(const std::string& motivo) {
    throw Error("el archivo está dañado (" + motivo + ")");
}

char16_t MayusculaAscii(char16_t c) {
    return (c >= u'a' && c <= u'z') ? c - u'a' + u'A' : c;
}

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
    return bytes.substr(0, kFirma.size()) == kFirma;
}

ArchivoCompuesto::ArchivoCompuesto(std::unique_ptr<OrigenBytes> origen)
    : origen_(std::move(origen)) {
    cabecera_ = std::string(origen_->Leer(0, 512));
    if (!TieneFirma(cabecera_))
        throw Error("no es un libro de Excel");
    if (cabecera_.size() < 512)
        Danado("el archivo está truncado");
    const std::uint16_t desplazamiento = U16(cabecera_, 30);
    const std::uint16_t desplazamientoMini = U16(cabecera_, 32);
    if (desplazamiento != 9 && desplazamiento != 12)
        Danado("tamaño de sector no válido");
    if (desplazamientoMini >= desplazamiento || desplazamientoMini < 2) {
        Danado("tamaño de sector reducido no válido");
    }
    tamanoSector_ = 1u << desplazamiento;
    tamanoMini_ = 1u << desplazamientoMini;
    corteMini_ = U32(cabecera_, 56);
    LeerTablaSectores();
    LeerDirectorio();
}

std::string_view ArchivoCompuesto::Sector(std::uint32_t numero) const {
    const std::uint64_t inicio = (static_cast<std::uint64_t>(numero) + 1) * tamanoSector_;
    if (numero > kMaximoSector || inicio >= origen_->Tamano()) {
        Danado("un sector está fuera del archivo");
    }
    // The last sector of a file may be stored short; what it lacks is treated as missing data
    // by whoever needs those bytes.
    return origen_->Leer(inicio, tamanoSector_);
}

std::vector<std::uint32_t> ArchivoCompuesto::Cadena(std::uint32_t inicio,
                                                    const std::vector<std::uint32_t>& tabla,
                                                    std::uint64_t maximo, const char* que) const {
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

void ArchivoCompuesto::LeerTablaSectores() {
    const std::uint32_t sectoresTabla = U32(cabecera_, 44);
    std::uint32_t sectorDifat = U32(cabecera_, 68);
    const std::uint32_t sectoresDifat = U32(cabecera_, 72);
    const std::uint64_t sectoresArchivo = origen_->Tamano() / tamanoSector_ + 1;
    if (sectoresTabla > sectoresArchivo || sectoresDifat > sectoresArchivo) {
        Danado("la tabla de sectores es mayor que el archivo");
    }

    std::vector<std::uint32_t> difat;
    for (std::size_t i = 0; i < kEntradasDifatCabecera && difat.size() < sectoresTabla; ++i) {
        difat.push_back(U32(cabecera_, 76 + 4 * i));
    }
    const std::size_t porSector = tamanoSector_ / 4;
    std::uint32_t leidos = 0;
    while (difat.size() < sectoresTabla) {
        if (sectorDifat == kFinCadena || sectorDifat == kLibre || leidos >= sectoresDifat) {
            Danado("faltan sectores de la tabla");
        }
        const std::string_view sector = Sector(sectorDifat);
        if (sector.size() < tamanoSector_)
            Danado("el archivo está truncado");
        for (std::size_t i = 0; i + 1 < porSector && difat.size() < sectoresTabla; ++i) {
            difat.push_back(U32(sector, 4 * i));
        }
        sectorDifat = U32(sector, 4 * (porSector - 1));
        ++leidos;
    }

    tabla_.reserve(difat.size() * porSector);
    for (const std::uint32_t numero : difat) {
        const std::string_view sector = Sector(numero);
        if (sector.size() < tamanoSector_)
            Danado("el archivo está truncado");
        for (std::size_t i = 0; i < porSector; ++i)
            tabla_.push_back(U32(sector, 4 * i));
    }
}

void ArchivoCompuesto::LeerDirectorio() {
    const auto cadena = Cadena(U32(cabecera_, 48), tabla_, tabla_.size(), "del directorio");
    for (const std::uint32_t numero : cadena) {
        const std::string_view sector = Sector(numero);
        for (std::size_t pos = 0; pos + 128 <= sector.size(); pos += 128) {
            Entrada e;
            // The length counts the terminating NUL.
            const std::size_t largo = std::min<std::size_t>(U16(sector, pos + 64), 64);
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
    if (entradas_.empty() || entradas_[0].tipo != kTipoRaiz)
        Danado("falta el directorio raíz");

    const Entrada& raiz = entradas_[0];
    if (raiz.tamano > 0) {
        flujoMini_ = LeerCadena(raiz.inicio, raiz.tamano);
        const auto cadenaMini =
            Cadena(U32(cabecera_, 60), tabla_, U32(cabecera_, 64), "de la tabla reducida");
        for (const std::uint32_t numero : cadenaMini) {
            const std::string_view sector = Sector(numero);
            for (std::size_t i = 0; i + 4 <= sector.size(); i += 4) {
                tablaMini_.push_back(U32(sector, i));
            }
        }
    }
}

std::string ArchivoCompuesto::LeerCadena(std::uint32_t inicio, std::uint64_t tamano) const {
    const std::uint64_t sectores = (tamano + tamanoSector_ - 1) / tamanoSector_;
    if (sectores > tabla_.size())
        Danado("un flujo es mayor que el archivo");
    std::string datos;
    datos.reserve(static_cast<std::size_t>(tamano));
    for (const std::uint32_t numero : Cadena(inicio, tabla_, sectores, "de un flujo")) {
        const std::string_view sector = Sector(numero);
        datos.append(sector.substr(0, static_cast<std::size_t>(tamano - datos.size())));
        if (sector.size() < tamanoSector_ && datos.size() < tamano)
            break;
    }
    if (datos.size() < tamano)
        Danado("un flujo está truncado");
    return datos;
}

std::string ArchivoCompuesto::LeerCadenaMini(std::uint32_t inicio, std::uint64_t tamano) const {
    const std::uint64_t sectores = (tamano + tamanoMini_ - 1) / tamanoMini_;
    if (sectores > tablaMini_.size())
        Danado("un flujo reducido es mayor que su contenedor");
    std::string datos;
    datos.reserve(static_cast<std::size_t>(tamano));
    for (const std::uint32_t numero : Cadena(inicio, tablaMini_, sectores, "reducida")) {
        const std::uint64_t pos = static_cast<std::uint64_t>(numero) * tamanoMini_;
        if (pos >= flujoMini_.size())
            Danado("un sector reducido está fuera de su contenedor");
        const std::size_t n = static_cast<std::size_t>(
            std::min<std::uint64_t>({tamanoMini_, tamano - datos.size(), flujoMini_.size() - pos}));
        datos.append(flujoMini_, static_cast<std::size_t>(pos), n);
    }
    if (datos.size() < tamano)
        Danado("un flujo está truncado");
    return datos;
}

const ArchivoCompuesto::Entrada* ArchivoCompuesto::Buscar(std::string_view nombre) const {
    // The children of the root form a binary tree through the sibling links; walk it with a
    // visited mark so that a damaged tree cannot loop.
    std::vector<bool> visto(entradas_.size(), false);
    visto[0] = true;
    std::vector<std::uint32_t> pendientes{entradas_[0].hijo};
    while (!pendientes.empty()) {
        const std::uint32_t i = pendientes.back();
        pendientes.pop_back();
        if (i == kSinEntrada)
            continue;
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
    return Buscar(nombre) != nullptr;
}

std::optional<std::string> ArchivoCompuesto::Flujo(std::string_view nombre) const {
    const Entrada* e = Buscar(nombre);
    if (e == nullptr)
        return std::nullopt;
    if (e->tamano < corteMini_)
        return LeerCadenaMini(e->inicio, e->tamano);
    return LeerCadena(e->inicio, e->tamano);
}

}  // namespace manifiesto
