#include "revision/revision_guias.h"

#include <algorithm>
#include <utility>

#include "base/error.h"
#include "base/texto.h"

namespace manifiesto {

RevisionGuias::RevisionGuias(std::string separadorDecimal)
    : separadorDecimal_(std::move(separadorDecimal)) {}

void RevisionGuias::Limpiar() {
    filas_.clear();
    grupos_.clear();
    totales_ = {};
}

void RevisionGuias::Reservar(int filas) {
    if (filas > 0) {
        filas_.reserve(static_cast<std::size_t>(filas));
        grupos_.reserve(static_cast<std::size_t>(filas));
    }
}

FilasCambiadas RevisionGuias::Agregar(const FilaRevision& fila) {
    RevisionFila propia = RevisarFila(fila, separadorDecimal_);
    filas_.emplace_back();
    return Cambiar(Cantidad() - 1, &propia, fila.marcada);
}

FilasCambiadas RevisionGuias::Actualizar(int fila, const FilaRevision& nueva) {
    Fila(fila);
    RevisionFila propia = RevisarFila(nueva, separadorDecimal_);
    return Cambiar(fila, &propia, nueva.marcada);
}

FilasCambiadas RevisionGuias::Marcar(int fila, bool marcada) {
    if (Fila(fila).marcada == marcada)
        return {};
    return Cambiar(fila, nullptr, marcada);
}

const RevisionGuias::EstadoFila& RevisionGuias::Fila(int fila) const {
    if (fila < 0 || fila >= Cantidad())
        throw ErrorIndiceLista(fila);
    return filas_[static_cast<std::size_t>(fila)];
}

bool RevisionGuias::Repetida(const EstadoFila& estado) const {
    return estado.grupo != nullptr && estado.grupo->size() >= 2;
}

bool RevisionGuias::TieneAvisos(int fila) const {
    const EstadoFila& estado = Fila(fila);
    if (Repetida(estado))
        return true;
    for (const Aviso& aviso : estado.propia.avisos)
        if (estado.marcada || !AvisoSoloSiMarcada(aviso.tipo))
            return true;
    return false;
}

Aviso RevisionGuias::AvisoRepetida(int fila) const {
    // Built only when asked for, so a large group costs nothing while rows change.
    constexpr std::size_t kMostradas = 5;
    std::vector<int> otras;
    for (const int otra : *Fila(fila).grupo)
        if (otra != fila)
            otras.push_back(otra);
    std::sort(otras.begin(), otras.end());
    const std::size_t mostradas = std::min(otras.size(), kMostradas);
    std::string texto = otras.size() == 1 ? "Guía repetida: también en la fila "
                                          : "Guía repetida: también en las filas ";
    for (std::size_t i = 0; i < mostradas; ++i) {
        if (i > 0)
            texto += i + 1 == mostradas && mostradas == otras.size() ? " y " : ", ";
        texto += std::to_string(otras[i] + 1);
    }
    if (otras.size() > mostradas)
        texto += " y " + std::to_string(otras.size() - mostradas) + " más";
    return {TipoAviso::GuiaRepetida, texto};
}

std::vector<Aviso> RevisionGuias::Avisos(int fila) const {
    const EstadoFila& estado = Fila(fila);
    std::vector<Aviso> avisos;
    bool repetidaPuesta = !Repetida(estado);
    for (const Aviso& aviso : estado.propia.avisos) {
        if (!repetidaPuesta && aviso.tipo > TipoAviso::GuiaRepetida) {
            avisos.push_back(AvisoRepetida(fila));
            repetidaPuesta = true;
        }
        if (estado.marcada || !AvisoSoloSiMarcada(aviso.tipo))
            avisos.push_back(aviso);
    }
    if (!repetidaPuesta)
        avisos.push_back(AvisoRepetida(fila));
    return avisos;
}

std::string RevisionGuias::TextoAvisos(int fila) const {
    std::string texto;
    for (const Aviso& aviso : Avisos(fila)) {
        if (!texto.empty())
            texto += '\n';
        texto += aviso.texto;
    }
    return texto;
}

void RevisionGuias::Entrar(int fila) {
    EstadoFila& estado = filas_[static_cast<std::size_t>(fila)];
    if (!estado.marcada || estado.propia.clave.empty())
        return;
    std::vector<int>& grupo = grupos_[estado.propia.clave];
    estado.grupo = &grupo;
    estado.posicion = grupo.size();
    grupo.push_back(fila);
}

void RevisionGuias::Salir(int fila) {
    EstadoFila& estado = filas_[static_cast<std::size_t>(fila)];
    if (estado.grupo == nullptr)
        return;
    std::vector<int>& grupo = *estado.grupo;
    const int ultima = grupo.back();
    grupo[estado.posicion] = ultima;
    filas_[static_cast<std::size_t>(ultima)].posicion = estado.posicion;
    grupo.pop_back();
    if (grupo.empty())
        grupos_.erase(estado.propia.clave);
    estado.grupo = nullptr;
}

void RevisionGuias::Sumar(const EstadoFila& estado, int signo) {
    if (!estado.marcada)
        return;
    const RevisionFila& propia = estado.propia;
    totales_.guias += signo;
    if (propia.bultosSumable)
        signo > 0 ? totales_.bultos.Sumar(propia.bultos) : totales_.bultos.Restar(propia.bultos);
    else
        totales_.bultosSinSumar += signo;
    if (propia.kilosSumable)
        signo > 0 ? totales_.kilos.Sumar(propia.kilos) : totales_.kilos.Restar(propia.kilos);
    else
        totales_.kilosSinSumar += signo;
}

FilasCambiadas RevisionGuias::Cambiar(int fila, RevisionFila* nueva, bool marcada) {
    EstadoFila& estado = filas_[static_cast<std::size_t>(fila)];
    const std::string& claveNueva = nueva ? nueva->clave : estado.propia.clave;
    const bool contadaDespues = marcada && !claveNueva.empty();
    const bool mismoGrupo =
        estado.grupo != nullptr && contadaDespues && claveNueva == estado.propia.clave;

    // The only other rows whose warnings can change: the one left alone in the old group and
    // the one that was alone in the new group.
    FilasCambiadas otras;
    if (!mismoGrupo) {
        if (estado.grupo != nullptr && estado.grupo->size() == 2)
            otras.Agregar((*estado.grupo)[1 - estado.posicion]);
        if (contadaDespues) {
            const auto grupo = grupos_.find(claveNueva);
            if (grupo != grupos_.end() && grupo->second.size() == 1)
                otras.Agregar(grupo->second.front());
        }
    }
    const auto contarAvisos = [&](int signo) {
        totales_.filasConAvisos += TieneAvisos(fila) ? signo : 0;
        for (const int otra : otras)
            totales_.filasConAvisos += TieneAvisos(otra) ? signo : 0;
    };

    contarAvisos(-1);
    Sumar(estado, -1);
    if (!mismoGrupo)
        Salir(fila);
    if (nueva)
        estado.propia = std::move(*nueva);
    estado.marcada = marcada;
    if (!mismoGrupo)
        Entrar(fila);
    Sumar(estado, +1);
    contarAvisos(+1);
    return otras;
}

ResultadoRevision RevisarGuias(std::span<const FilaRevision> filas,
                               std::string_view separadorDecimal) {
    RevisionGuias revision{std::string(separadorDecimal)};
    revision.Reservar(static_cast<int>(filas.size()));
    for (const FilaRevision& fila : filas)
        revision.Agregar(fila);
    ResultadoRevision resultado;
    for (int fila = 0; fila < revision.Cantidad(); ++fila) {
        if (!revision.TieneAvisos(fila))
            continue;
        const std::string guia = Recortar(filas[static_cast<std::size_t>(fila)].titulo);
        for (Aviso& aviso : revision.Avisos(fila))
            resultado.avisos.push_back({fila, guia, std::move(aviso)});
    }
    resultado.totales = revision.Totales();
    return resultado;
}

}  // namespace manifiesto
