// What saves cut short by a crash, a power cut or a killed process left in the import folder:
// each is finished or undone as its journal says, unless a later save has outrun it.

#include <algorithm>
#include <cstdlib>
#include <map>

#include "base/sistema.h"
#include "export/protocolo_guardado.h"

namespace manifiesto {
namespace guardado {
namespace fs = std::filesystem;
namespace {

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
    std::vector<std::string> anteriores;  // the names whose ".anterior" is there
    bool diario = false;
    bool deshacer = false;
};

std::map<std::string, Restos> RestosEn(const std::string& directorio,
                                       const std::vector<std::string>& nombres) {
    std::map<std::string, Restos> porId;
    std::error_code codigo;
    fs::directory_iterator carpeta(Ruta(directorio), codigo);
    for (; !codigo && carpeta != fs::directory_iterator(); carpeta.increment(codigo)) {
        const std::string nombre = Texto(carpeta->path().filename());
        if (nombre.empty() || nombre[0] != '.')
            continue;
        for (const std::string_view tipo : {kNuevo, kAnterior, kDiario, kDeshacer}) {
            if (!nombre.ends_with(tipo))
                continue;
            const std::string_view resto =
                std::string_view(nombre).substr(1, nombre.size() - 1 - tipo.size());
            const auto punto = resto.rfind('.');
            if (punto == std::string_view::npos || !EsId(resto.substr(punto + 1)))
                continue;
            const std::string id(resto.substr(punto + 1));
            const std::string propio(resto.substr(0, punto));
            const bool nuestro = std::find(nombres.begin(), nombres.end(), propio) != nombres.end();
            if (tipo == kNuevo && nuestro) {
                porId[id].temporales.push_back(propio);
            } else if (tipo == kAnterior && nuestro) {
                porId[id].anteriores.push_back(propio);
            } else if (propio == "guardado" && (tipo == kDiario || tipo == kDeshacer)) {
                (tipo == kDiario ? porId[id].diario : porId[id].deshacer) = true;
            }
        }
    }
    return porId;
}

// Everything of a save that must not be carried out: its new files, the earlier ones it set
// aside where a file stands in their place again, and its journals.
void Abandonar(Entorno& sistema, const Rutas& rutas, const Restos& restos) {
    for (const auto& nombre : restos.temporales)
        if (EsArchivo(rutas.Temporal(nombre)))
            sistema.Borrar(rutas.Temporal(nombre));
    for (const auto& nombre : restos.anteriores) {
        if (!EsArchivo(rutas.Anterior(nombre)))
            continue;
        // With its place empty, the earlier file is the only one there is: it goes back.
        if (Existe(rutas.Destino(nombre)))
            sistema.Borrar(rutas.Anterior(nombre));
        else
            sistema.Renombrar(rutas.Anterior(nombre), rutas.Destino(nombre));
    }
    for (const auto& diario : {rutas.Diario(), rutas.Deshacer()})
        if (EsArchivo(diario))
            sistema.Borrar(diario);
    sistema.SincronizarCarpeta(rutas.Carpeta());
}

void RecuperarUno(Entorno& sistema, const Rutas& rutas, const std::vector<std::string>& nombres,
                  const Restos& restos) {
    if (restos.diario) {
        if (const auto piezas = LeerDiario(rutas.Diario(), nombres)) {
            if (Superado(rutas, *piezas))
                return Abandonar(sistema, rutas, restos);
            Colocar(sistema, rutas, *piezas);
            Limpiar(sistema, rutas, *piezas);
            return;
        }
    } else if (restos.deshacer) {
        const auto piezas = LeerDiario(rutas.Deshacer(), nombres);
        if (!piezas)
            throw ErrorGuardado("No se puede leer " + Texto(rutas.Deshacer()) +
                                ", que dice cómo deshacer un guardado interrumpido");
        if (Superado(rutas, *piezas))
            return Abandonar(sistema, rutas, restos);
        const std::string sinRestaurar = Restaurar(sistema, rutas, *piezas);
        if (!sinRestaurar.empty())
            throw ErrorGuardado("No se pudo deshacer un guardado interrumpido en " +
                                rutas.Directorio() + ":" + sinRestaurar);
        return;
    }
    // Died before its journal was whole, so no file was replaced; or its journal is gone and
    // only what it set aside is left.
    Abandonar(sistema, rutas, restos);
}

}  // namespace

void RecuperarBajoBloqueo(Entorno& sistema, const std::string& directorio,
                          const std::vector<std::string>& nombres, bool conBloqueo) {
    for (const auto& [id, restos] : RestosEn(directorio, nombres)) {
        // Under the lock, whatever is left is a dead save's. Without one (a file system that
        // cannot lock), only the process's id can tell, and a save of this process is over.
        const long proceso = std::strtol(id.c_str(), nullptr, 10);
        if (!conBloqueo && proceso != sistema.IdProceso() && sistema.ProcesoVivo(proceso))
            continue;
        try {
            RecuperarUno(sistema, Rutas(directorio, id), nombres, restos);
        } catch (const fs::filesystem_error& error) {
            throw ErrorGuardado("No se pudo terminar un guardado interrumpido en " + directorio +
                                ": " + Texto(error.path1()) + ": " +
                                sistema.TextoError(error.code()));
        }
    }
}

}  // namespace guardado

void RecuperarGuardados(Entorno& sistema, const std::string& directorio,
                        const std::vector<std::string>& nombres) {
    std::unique_ptr<Bloqueo> bloqueo;
    try {
        bloqueo = guardado::EsperarBloqueo(sistema, directorio, std::chrono::milliseconds(0));
    } catch (const ErrorGuardado&) {
        // A save under way recovers what it finds itself; anything else in the way the next
        // save reports.
        return;
    }
    guardado::RecuperarBajoBloqueo(sistema, directorio, nombres, bloqueo->Efectivo());
}

}  // namespace manifiesto
