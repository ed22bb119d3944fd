#include "export/guardar_archivos.h"

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <optional>
#include <random>
#include <system_error>

#include "platform/sistema.h"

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

void Escribir(const std::string& ruta, const std::string& bytes) {
    errno = 0;
    std::ofstream archivo(Ruta(ruta), std::ios::binary | std::ios::trunc);
    if (archivo)
        archivo.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (archivo)
        archivo.close();
    if (!archivo) {
        const int error = errno != 0 ? errno : EIO;
        throw ErrorGuardado(Motivo(ruta, std::error_code(error, std::generic_category())));
    }
}

void Borrar(const std::string& ruta) {
    std::error_code ignorado;
    fs::remove(Ruta(ruta), ignorado);
}

// One file on its way from its temporary copy to its place.
struct Reemplazo {
    std::string destino;
    std::string temporal;
    std::string anterior;  // where the earlier file waits until the end
    bool temporalEscrito = false;
    bool anteriorApartado = false;
    bool colocado = false;
};

// Puts the earlier files back; returns what could not be put back, for the user to know.
std::string Deshacer(std::vector<Reemplazo>& reemplazos, const OperacionesArchivo& operaciones) {
    std::string sinRestaurar;
    for (auto r = reemplazos.rbegin(); r != reemplazos.rend(); ++r) {
        if (r->colocado)
            Borrar(r->destino);
        if (r->anteriorApartado) {
            try {
                operaciones.renombrar(Ruta(r->anterior), Ruta(r->destino));
            } catch (const fs::filesystem_error& error) {
                sinRestaurar += "\nNo se pudo restaurar " + r->destino + " (" +
                                error.code().message() + "); su version anterior quedo en " +
                                r->anterior;
            }
        }
        if (r->temporalEscrito && !r->colocado)
            Borrar(r->temporal);
    }
    return sinRestaurar;
}

}  // namespace

std::string InicioArchivo(const PaginaCodigosAnsi& ansi) {
    return ansi.EsUtf8() ? "\xEF\xBB\xBF" : "";
}

void TerminarLinea(std::string& bytes, std::size_t inicioLinea, const PaginaCodigosAnsi& ansi) {
    // Every ANSI code page keeps ASCII as it is, so only a line with other characters converts.
    const std::string_view linea = std::string_view(bytes).substr(inicioLinea);
    const bool ascii = std::all_of(linea.begin(), linea.end(),
                                   [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (!ascii) {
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

void GuardarArchivosImportacion(const std::string& directorio,
                                std::span<const ArchivoImportacion> archivos,
                                const OperacionesArchivo& operaciones) {
    const std::string sufijo = SufijoAlAzar();
    std::vector<Reemplazo> reemplazos;
    for (const auto& archivo : archivos) {
        Reemplazo r;
        r.destino = directorio + kSeparadorRuta + archivo.nombre;
        r.temporal = directorio + kSeparadorRuta + "." + archivo.nombre + "." + sufijo + ".nuevo";
        r.anterior =
            directorio + kSeparadorRuta + "." + archivo.nombre + "." + sufijo + ".anterior";
        reemplazos.push_back(std::move(r));
    }

    // A folder or device in a file's place would be moved aside and lost among the backups.
    for (const auto& r : reemplazos) {
        std::error_code codigo;
        const auto estado = fs::status(Ruta(r.destino), codigo);
        if (fs::exists(estado) && !fs::is_regular_file(estado))
            throw ErrorGuardado(r.destino + ": no es un archivo");
    }

    std::size_t actual = 0;
    try {
        for (; actual < reemplazos.size(); ++actual) {
            auto& r = reemplazos[actual];
            r.temporalEscrito = true;
            Escribir(r.temporal, archivos[actual].bytes);
        }
        for (actual = 0; actual < reemplazos.size(); ++actual) {
            auto& r = reemplazos[actual];
            std::error_code codigo;
            if (fs::exists(Ruta(r.destino), codigo)) {
                operaciones.renombrar(Ruta(r.destino), Ruta(r.anterior));
                r.anteriorApartado = true;
            }
            operaciones.renombrar(Ruta(r.temporal), Ruta(r.destino));
            r.colocado = true;
        }
    } catch (const fs::filesystem_error& error) {
        const std::string motivo = Motivo(reemplazos[actual].destino, error.code());
        throw ErrorGuardado(motivo + Deshacer(reemplazos, operaciones));
    } catch (const ErrorGuardado& error) {
        throw ErrorGuardado(error.what() + Deshacer(reemplazos, operaciones));
    } catch (...) {
        Deshacer(reemplazos, operaciones);
        throw;
    }
    for (const auto& r : reemplazos)
        if (r.anteriorApartado)
            Borrar(r.anterior);
}

}  // namespace manifiesto
