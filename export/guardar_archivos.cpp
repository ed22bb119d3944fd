#include "export/guardar_archivos.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fstream>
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

void Borrar(const std::string& ruta) {
    std::error_code ignorado;
    fs::remove(Ruta(ruta), ignorado);
}

std::error_code UltimoError() {
    return std::error_code(errno != 0 ? errno : EIO, std::generic_category());
}

// What gathers before it is written out: large enough for few writes, small enough to stay
// in the cache and never grow with the list.
constexpr std::size_t kBloque = 1 << 17;

}  // namespace

std::string InicioArchivo(const PaginaCodigosAnsi& ansi) {
    return ansi.EsUtf8() ? "\xEF\xBB\xBF" : "";
}

void TerminarLinea(std::string& bytes, std::size_t inicioLinea, const PaginaCodigosAnsi& ansi) {
    // Every ANSI code page keeps ASCII as it is, so only a line with other characters converts.
    const std::string_view linea = std::string_view(bytes).substr(inicioLinea);
    std::uint64_t bits = 0;
    std::size_t i = 0;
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

// One file on its way from its temporary copy to its place.
struct GuardadoImportacion::Archivo {
    std::string destino;
    std::string temporal;
    std::string anterior;  // where the earlier file waits until the end
    std::ofstream flujo;
    std::string pendiente;
    bool temporalCreado = false;
    bool anteriorApartado = false;
    bool colocado = false;
};

GuardadoImportacion::GuardadoImportacion(const std::string& directorio,
                                         const std::vector<std::string>& nombres,
                                         OperacionesArchivo operaciones)
    : operaciones_(std::move(operaciones)) {
    const std::string sufijo = SufijoAlAzar();
    archivos_.resize(nombres.size());
    for (std::size_t i = 0; i < nombres.size(); ++i) {
        Archivo& a = archivos_[i];
        a.destino = directorio + kSeparadorRuta + nombres[i];
        a.temporal = directorio + kSeparadorRuta + "." + nombres[i] + "." + sufijo + ".nuevo";
        a.anterior = directorio + kSeparadorRuta + "." + nombres[i] + "." + sufijo + ".anterior";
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
        a.flujo.open(Ruta(a.temporal), std::ios::binary | std::ios::trunc);
        if (!a.flujo) {
            const auto motivo = Motivo(a.destino, UltimoError());
            Deshacer();
            throw ErrorGuardado(motivo);
        }
        a.temporalCreado = true;
    }
}

GuardadoImportacion::~GuardadoImportacion() {
    Deshacer();
}

void GuardadoImportacion::Escribir(Archivo& a) {
    errno = 0;
    a.flujo.write(a.pendiente.data(), static_cast<std::streamsize>(a.pendiente.size()));
    if (!a.flujo)
        throw ErrorGuardado(Motivo(a.destino, UltimoError()));
    a.pendiente.clear();
}

std::string& GuardadoImportacion::Bytes(std::size_t archivo) {
    return archivos_[archivo].pendiente;
}

void GuardadoImportacion::Avanzar(std::size_t archivo) {
    if (archivos_[archivo].pendiente.size() >= kBloque)
        Escribir(archivos_[archivo]);
}

void GuardadoImportacion::Confirmar() {
    for (auto& a : archivos_) {
        Escribir(a);
        errno = 0;
        a.flujo.close();
        if (!a.flujo)
            throw ErrorGuardado(Motivo(a.destino, UltimoError()));
    }
    std::size_t actual = 0;
    try {
        for (; actual < archivos_.size(); ++actual) {
            auto& a = archivos_[actual];
            std::error_code codigo;
            if (fs::exists(Ruta(a.destino), codigo)) {
                operaciones_.renombrar(Ruta(a.destino), Ruta(a.anterior));
                a.anteriorApartado = true;
            }
            operaciones_.renombrar(Ruta(a.temporal), Ruta(a.destino));
            a.colocado = true;
        }
    } catch (const fs::filesystem_error& error) {
        const std::string motivo = Motivo(archivos_[actual].destino, error.code());
        throw ErrorGuardado(motivo + Deshacer());
    }
    for (auto& a : archivos_) {
        if (a.anteriorApartado)
            Borrar(a.anterior);
        a.anteriorApartado = a.colocado = a.temporalCreado = false;  // nothing left to undo
    }
}

// Puts the earlier files back and removes the temporary ones; returns what could not be put
// back, for the user to know where it is.
std::string GuardadoImportacion::Deshacer() {
    std::string sinRestaurar;
    for (auto a = archivos_.rbegin(); a != archivos_.rend(); ++a) {
        if (a->flujo.is_open())
            a->flujo.close();
        if (a->colocado)
            Borrar(a->destino);
        if (a->anteriorApartado) {
            try {
                operaciones_.renombrar(Ruta(a->anterior), Ruta(a->destino));
            } catch (const std::exception& error) {
                const auto* sistema = dynamic_cast<const fs::filesystem_error*>(&error);
                sinRestaurar += "\nNo se pudo restaurar " + a->destino + " (" +
                                (sistema != nullptr ? sistema->code().message() : error.what()) +
                                "); su version anterior quedo en " + a->anterior;
            }
        }
        if (a->temporalCreado && !a->colocado)
            Borrar(a->temporal);
        a->anteriorApartado = a->colocado = a->temporalCreado = false;
    }
    return sinRestaurar;
}

void GuardarArchivosImportacion(const std::string& directorio,
                                std::span<const ArchivoImportacion> archivos,
                                const OperacionesArchivo& operaciones) {
    std::vector<std::string> nombres;
    for (const auto& archivo : archivos)
        nombres.push_back(archivo.nombre);
    GuardadoImportacion guardado(directorio, nombres, operaciones);
    for (std::size_t i = 0; i < archivos.size(); ++i)
        guardado.Bytes(i) = archivos[i].bytes;
    guardado.Confirmar();
}

}  // namespace manifiesto
