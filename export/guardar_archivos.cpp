#include "export/guardar_archivos.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <optional>
#include <random>
#include <system_error>

#include "base/sistema.h"
#include "export/protocolo_guardado.h"

namespace manifiesto {
namespace fs = std::filesystem;
namespace {

std::string Motivo(const std::string& ruta, const std::error_code& codigo) {
    return ruta + ": " + TextoErrorSistema(codigo);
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

using namespace guardado;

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
    bloqueo_.emplace(EsperarBloqueo(directorio_, operaciones_));
    RecuperarBajoBloqueo(directorio_, nombres, operaciones_, bloqueo_->Efectivo());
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
        OlvidarErrorSistema();
        a.flujo.open(a.temporal, std::ios::binary | std::ios::trunc);
        if (!a.flujo) {
            const auto motivo = Motivo(a.destino, UltimoErrorSistema());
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
    OlvidarErrorSistema();
    a.flujo.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!a.flujo)
        throw ErrorGuardado(Motivo(a.destino, UltimoErrorSistema()));
}

void GuardadoImportacion::Confirmar() {
    const Rutas rutas(directorio_, id_);
    std::vector<Pieza> piezas;
    for (auto& a : archivos_) {
        OlvidarErrorSistema();
        a.flujo.close();
        if (!a.flujo)
            throw ErrorGuardado(Motivo(a.destino, UltimoErrorSistema()));
    }
    // Until the journal is on the disk nothing has been replaced, and a failure only needs
    // the temporary files removed (the destructor does it).
    try {
        for (auto& a : archivos_) {
            operaciones_.sincronizarArchivo(a.temporal);
            Pieza pieza{a.nombre, false, HuellaDe(Ruta(a.destino)), HuellaDe(a.temporal)};
            pieza.teniaAnterior = a.teniaAnterior = pieza.anterior.has_value();
            piezas.push_back(std::move(pieza));
        }
        const std::string diario = TextoDiario(piezas);
        OlvidarErrorSistema();
        std::ofstream archivo(rutas.Diario(), std::ios::binary | std::ios::trunc);
        archivo.write(diario.data(), static_cast<std::streamsize>(diario.size()));
        archivo.close();
        if (!archivo) {
            throw fs::filesystem_error("write", rutas.Diario(), UltimoErrorSistema());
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
