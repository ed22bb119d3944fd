/*
 * Keeps the warnings and totals of a waybill list current while rows are added, edited or ticked.
 * Agregar, Actualizar and Marcar all end in Cambiar, which takes out what the row contributed,
 * replaces its state and puts the new contribution in. Ticked rows with the same number are linked
 * in a ring, and a hash table leads from the number to one row of that ring. Rows hold their
 * warnings as bits, enough to count and colour them; the texts are gathered or rebuilt when Avisos
 * is called. RevisarGuias runs a whole list through the same class.
 */
#include "revision/revision_guias.h"

#include <algorithm>
#include <utility>

#include "base/error.h"
#include "base/texto.h"

namespace manifiesto {

namespace {

// The result has 16 bits, so a TipoAviso value of 16 or more would be lost in the cast.
std::uint16_t Bit(TipoAviso tipo) {
    return static_cast<std::uint16_t>(1u << static_cast<unsigned>(tipo));
}

}  // namespace

RevisionGuias::RevisionGuias(std::string separadorDecimal, FuenteFilas fuente)
    : separadorDecimal_(std::move(separadorDecimal)), fuente_(std::move(fuente)) {}

// The separator and the row source stay. The table drops to no places at all, which Entrar handles
// by growing it before its first search.
void RevisionGuias::Limpiar() {
    filas_.clear();
    avisos_.clear();
    grupos_.clear();
    cantidadGrupos_ = 0;
    totales_ = {};
}

void RevisionGuias::Reservar(int filas, int numeros) {
    if (filas > 0) {
        filas_.reserve(static_cast<std::size_t>(filas));
        if (!fuente_)
            avisos_.reserve(static_cast<std::size_t>(filas));
        // Twice as many places as numbers keeps the table at most half full: 100 numbers ask for
        // 200 places and get 256.
        Crecer(static_cast<std::size_t>(numeros < 0 ? filas : std::min(numeros, filas)) * 2);
    }
}

FilasCambiadas RevisionGuias::Agregar(const FilaRevision& fila) {
    // Checked before anything is appended, so an exception here leaves the list as it was.
    RevisionFila propia = RevisarFila(fila, separadorDecimal_);
    const int numero = Cantidad();
    if (!fuente_)
        avisos_.emplace_back();
    // The blank state must exist before Cambiar indexes it. Being unticked, without warnings and
    // in no group, it has nothing to take out of the totals.
    EstadoFila& estado = filas_.emplace_back();
    estado.siguiente = estado.anterior = numero;
    return Cambiar(numero, &propia, fila.marcada);
}

FilasCambiadas RevisionGuias::Actualizar(int fila, const FilaRevision& nueva) {
    // Called for its range check alone, so a bad index throws before any work is done.
    Fila(fila);
    RevisionFila propia = RevisarFila(nueva, separadorDecimal_);
    return Cambiar(fila, &propia, nueva.marcada);
}

FilasCambiadas RevisionGuias::Marcar(int fila, bool marcada) {
    if (Fila(fila).marcada == marcada)
        return {};
    // Null means that the texts stay as they are: key, amounts and warning bits are kept.
    return Cambiar(fila, nullptr, marcada);
}

const RevisionGuias::EstadoFila& RevisionGuias::Fila(int fila) const {
    if (fila < 0 || fila >= Cantidad())
        throw ErrorIndiceLista(fila);
    return filas_[static_cast<std::size_t>(fila)];
}

// A row alone in its group points at itself, so the number is repeated exactly when the next row
// in the ring is another one.
bool RevisionGuias::Repetida(const EstadoFila& estado) const {
    return estado.enGrupo && &filas_[static_cast<std::size_t>(estado.siguiente)] != &estado;
}

bool RevisionGuias::Mostrado(const EstadoFila& estado, TipoAviso tipo) const {
    return (estado.tipos & Bit(tipo)) != 0 && (estado.marcada || !AvisoSoloSiMarcada(tipo));
}

bool RevisionGuias::TieneAvisos(int fila) const {
    const EstadoFila& estado = Fila(fila);
    if (Repetida(estado))
        return true;
    std::uint16_t mostrados = estado.tipos;
    // These must be the same kinds that AvisoSoloSiMarcada lets through on an unticked row, or the
    // colour and the count would disagree with the list that Avisos returns.
    if (!estado.marcada)
        mostrados &= Bit(TipoAviso::DigitoControlGuia) | Bit(TipoAviso::DigitoControlMaster);
    return mostrados != 0;
}

Aviso RevisionGuias::AvisoRepetida(int fila) const {
    // Built only when asked for, so a large group costs nothing while rows change.
    constexpr std::size_t kMostradas = 5;
    std::vector<int> otras;
    for (int otra = Fila(fila).siguiente; otra != fila;
         otra = filas_[static_cast<std::size_t>(otra)].siguiente)
        otras.push_back(otra);
    // The ring follows the order in which rows entered the group, not the list order, so the rows
    // are sorted before being named.
    std::sort(otras.begin(), otras.end());
    const std::size_t mostradas = std::min(otras.size(), kMostradas);
    std::string texto = otras.size() == 1 ? "Guía repetida: también en la fila "
                                          : "Guía repetida: también en las filas ";
    for (std::size_t i = 0; i < mostradas; ++i) {
        // "y" joins the last number only when no row is left out: others 0, 2 and 4 read "1, 3 y
        // 5". With seven others, five are named with commas and " y 2 más" follows.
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
    std::vector<Aviso> propios;
    // A row with no warnings of its own skips the source and the second check; it may still have a
    // repeated number.
    if (estado.tipos != 0)
        propios = fuente_ ? RevisarFila(fuente_(fila), separadorDecimal_).avisos
                          : avisos_[static_cast<std::size_t>(fila)];
    std::vector<Aviso> avisos;
    bool repetidaPuesta = !Repetida(estado);
    for (Aviso& aviso : propios) {
        // The repeated-number warning goes in before the first own warning of a later kind, which
        // keeps the order of TipoAviso. If no later kind turns up, it is added after the loop.
        if (!repetidaPuesta && aviso.tipo > TipoAviso::GuiaRepetida) {
            avisos.push_back(AvisoRepetida(fila));
            repetidaPuesta = true;
        }
        if (Mostrado(estado, aviso.tipo))
            avisos.push_back(std::move(aviso));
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

// Linear probing from the low bits of the hash. The mask needs a table whose size is a power of
// two and not zero, and the loop ends because the table keeps empty places. With 16 places, a
// search starting at 15 goes on at 0.
std::size_t RevisionGuias::Lugar(std::string_view clave) const {
    const std::size_t mascara = grupos_.size() - 1;
    const std::uint64_t hash = std::hash<std::string_view>{}(clave);
    const std::uint64_t alto = hash >> 32;
    for (std::size_t i = hash & mascara;; i = (i + 1) & mascara) {
        const std::uint64_t entrada = grupos_[i];
        if (entrada == 0 || ((entrada >> 32) == alto &&
                             filas_[static_cast<std::size_t>(FilaDe(entrada))].clave == clave))
            return i;
    }
}

// Rounds up to a power of two from 16 and never shrinks. One entry per group is placed again; the
// rings, which live in the rows, are not touched.
void RevisionGuias::Crecer(std::size_t lugares) {
    std::size_t tamano = 16;
    while (tamano < lugares)
        tamano *= 2;
    if (tamano <= grupos_.size())
        return;
    std::vector<std::uint64_t> antes(tamano, 0);
    antes.swap(grupos_);
    for (const std::uint64_t entrada : antes)
        if (entrada != 0)
            grupos_[Lugar(filas_[static_cast<std::size_t>(FilaDe(entrada))].clave)] = entrada;
}

// Needs the row's new key and tick already stored, and the row outside any group.
void RevisionGuias::Entrar(int fila, std::optional<std::size_t> hallado) {
    EstadoFila& estado = filas_[static_cast<std::size_t>(fila)];
    if (!estado.marcada || estado.clave.empty())
        return;
    // Counts as if the row opened a new group: 16 places hold 8 groups, and the next entry doubles
    // them. Growing moves the entries, so a place found earlier is no longer valid.
    if ((cantidadGrupos_ + 1) * 2 > grupos_.size()) {
        Crecer(grupos_.size() * 2);
        hallado.reset();
    }
    const std::size_t lugar = hallado ? *hallado : Lugar(estado.clave);
    if (grupos_[lugar] == 0) {
        const std::uint64_t alto = std::hash<std::string_view>{}(estado.clave) >> 32;
        // The row is stored plus one, so that row 0 does not look like an empty place.
        grupos_[lugar] = alto << 32 | static_cast<std::uint64_t>(fila + 1);
        ++cantidadGrupos_;
        estado.siguiente = estado.anterior = fila;
    } else {
        // Last in the ring, before its first.
        const int primera = FilaDe(grupos_[lugar]);
        // The first row's anterior is the last of the ring, so a row joins without walking the
        // group.
        EstadoFila& cabeza = filas_[static_cast<std::size_t>(primera)];
        estado.siguiente = primera;
        estado.anterior = cabeza.anterior;
        filas_[static_cast<std::size_t>(cabeza.anterior)].siguiente = fila;
        cabeza.anterior = fila;
    }
    estado.enGrupo = true;
}

void RevisionGuias::Salir(int fila) {
    EstadoFila& estado = filas_[static_cast<std::size_t>(fila)];
    if (!estado.enGrupo)
        return;
    // Searches by the key stored in the row, so this must run before Cambiar replaces it.
    const std::size_t lugar = Lugar(estado.clave);
    if (estado.siguiente != fila) {
        filas_[static_cast<std::size_t>(estado.anterior)].siguiente = estado.siguiente;
        filas_[static_cast<std::size_t>(estado.siguiente)].anterior = estado.anterior;
        // If the table named this row, it now names the next one; the hash half stays, since the
        // number is the same.
        if (FilaDe(grupos_[lugar]) == fila)
            grupos_[lugar] = (grupos_[lugar] & ~std::uint64_t{0xffffffffu}) |
                             static_cast<std::uint64_t>(estado.siguiente + 1);
    } else {
        // The group goes. The places after it up to the next empty one are moved back where
        // their search would otherwise stop short at the gap.
        const std::size_t mascara = grupos_.size() - 1;
        grupos_[lugar] = 0;
        --cantidadGrupos_;
        for (std::size_t i = (lugar + 1) & mascara; grupos_[i] != 0; i = (i + 1) & mascara) {
            const std::uint64_t otra = grupos_[i];
            // Emptied before the search, so that Lugar can return this same place when no earlier
            // one is free.
            grupos_[i] = 0;
            grupos_[Lugar(filas_[static_cast<std::size_t>(FilaDe(otra))].clave)] = otra;
        }
    }
    estado.siguiente = estado.anterior = fila;
    estado.enGrupo = false;
}

// Must see the same state when subtracting as when it was added; hence Cambiar calls it once
// before and once after replacing the fields.
void RevisionGuias::Sumar(const EstadoFila& estado, int signo) {
    if (!estado.marcada)
        return;
    totales_.guias += signo;
    if (estado.bultosSumable)
        signo > 0 ? totales_.bultos.Sumar(estado.bultos) : totales_.bultos.Restar(estado.bultos);
    else
        totales_.bultosSinSumar += signo;
    if (estado.kilosSumable)
        signo > 0 ? totales_.kilos.Sumar(estado.kilos) : totales_.kilos.Restar(estado.kilos);
    else
        totales_.kilosSinSumar += signo;
}

FilasCambiadas RevisionGuias::Cambiar(int fila, RevisionFila* nueva, bool marcada) {
    EstadoFila& estado = filas_[static_cast<std::size_t>(fila)];
    // Refers into nueva, whose key is moved away further down, so it is read only before that.
    const std::string& claveNueva = nueva ? nueva->clave : estado.clave;
    const bool contadaDespues = marcada && !claveNueva.empty();
    // When a ticked row keeps its number, as in an edit of its kilos, the ring and table are left
    // alone.
    const bool mismoGrupo = estado.enGrupo && contadaDespues && claveNueva == estado.clave;

    // The only other rows whose warnings can change: the one left alone in the old group and
    // the one that was alone in the new group.
    FilasCambiadas otras;
    // One search of the table for the new number serves both here and when the row enters it.
    std::optional<std::size_t> lugarNuevo;
    if (!mismoGrupo) {
        // Both neighbours being the same other row means a ring of two, whose other member is
        // about to be left alone.
        if (estado.enGrupo && estado.siguiente != fila && estado.siguiente == estado.anterior)
            otras.Agregar(estado.siguiente);
        if (contadaDespues && !grupos_.empty()) {
            lugarNuevo = Lugar(claveNueva);
            // An empty place gives row -1, hence the test for 0 or more.
            const int primera = FilaDe(grupos_[*lugarNuevo]);
            if (primera >= 0 && filas_[static_cast<std::size_t>(primera)].siguiente == primera)
                otras.Agregar(primera);
        }
    }
    // Run with -1 before the change and +1 after it, over the row and the affected others.
    // Unticking one of two rows whose only warning is the repeated number subtracts 2 and adds 0.
    const auto contarAvisos = [&](int signo) {
        totales_.filasConAvisos += TieneAvisos(fila) ? signo : 0;
        for (const int otra : otras)
            totales_.filasConAvisos += TieneAvisos(otra) ? signo : 0;
    };

    contarAvisos(-1);
    Sumar(estado, -1);
    if (!mismoGrupo && estado.enGrupo) {
        Salir(fila);
        // Leaving can move entries back in the table, so Entrar has to search again.
        lugarNuevo.reset();
    }
    if (nueva) {
        estado.clave = std::move(nueva->clave);
        estado.bultos = nueva->bultos;
        estado.kilos = nueva->kilos;
        estado.bultosSumable = nueva->bultosSumable;
        estado.kilosSumable = nueva->kilosSumable;
        estado.tipos = 0;
        for (const Aviso& aviso : nueva->avisos)
            estado.tipos |= Bit(aviso.tipo);
        if (!fuente_)
            avisos_[static_cast<std::size_t>(fila)] = std::move(nueva->avisos);
    }
    estado.marcada = marcada;
    if (!mismoGrupo)
        Entrar(fila, lugarNuevo);
    Sumar(estado, +1);
    contarAvisos(+1);
    return otras;
}

ResultadoRevision RevisarGuias(std::span<const FilaRevision> filas,
                               std::string_view separadorDecimal) {
    // Built without a row source, so the reasons are kept and Avisos copies them instead of
    // checking the row again.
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
