#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "revision/aviso.h"
#include "revision/fila_revision.h"
#include "revision/numero_escrito.h"
#include "revision/revisar_fila.h"

namespace manifiesto {

// Checks that warn the agent about rows that are probably wrong, before anything is sent. They
// never block an export and never change a row: the export writes the same bytes with or
// without them.
//
// The checks of one row:
// - check digit of its caption, on every row, ticked or not (DigitoControlGuia), and of its
//   Master when that is another number (DigitoControlMaster). Only numbers of three digits of
//   prefix and eight of serial, after removing blanks and "-", are checked (guia_aerea.h);
// - on ticked rows only, since unticked rows are not sent:
//   - the same normalised number on another ticked row (GuiaRepetida); unticking one of them
//     is how the agent settles it, and then the other's warning goes away;
//   - an empty caption (GuiaVacia); fewer than eight sub-items (FilaIncompleta, and then
//     nothing else of its data is checked); an empty Consignatario, Descripción or Embarcador
//     after trimming;
//   - Bultos and Kilos read exactly as the export reads them (the point or the regional decimal
//     separator) and judged on what the goods line will write: not a number, not a whole
//     number (Bultos), not above zero, or beyond the suite's field (numero_escrito.h).
//
// Totals of the ticked rows: how many, and the Bultos and Kilos the goods lines will carry.

// What the ticked rows add up to. Bultos and Kilos are summed as the goods lines write them
// (thousandths, exactly); a value that is unreadable or beyond the field is left out and
// counted apart.
struct TotalesRevision {
    std::int64_t guias = 0;  // ticked rows
    SumaMilesimas bultos;
    SumaMilesimas kilos;
    std::int64_t bultosSinSumar = 0;  // ticked rows whose Bultos is not in the sum
    std::int64_t kilosSinSumar = 0;   // ticked rows whose Kilos is not in the sum
    std::int64_t filasConAvisos = 0;  // rows, ticked or not, with at least one warning shown
    bool operator==(const TotalesRevision&) const = default;
};

// Rows, other than the one updated, that gained or lost a kind of warning with an update: the
// rows that shared its number and gained or lost GuiaRepetida. At most two (one left alone by
// the row, one no longer alone). Their colour may change; redraw them.
class FilasCambiadas {
  public:
    const int* begin() const { return filas_.data(); }
    const int* end() const { return filas_.data() + cantidad_; }
    int Cantidad() const { return cantidad_; }
    // For RevisionGuias, which fills it.
    void Agregar(int fila) { filas_[static_cast<std::size_t>(cantidad_++)] = fila; }

  private:
    std::array<int, 2> filas_{};
    int cantidad_ = 0;
};

// The warnings and totals of a whole waybill list, kept current as single rows change. Loading
// n rows costs O(n); each later change of one row costs O(1) amortised (a hash of its number),
// whatever the list's length. Rows are numbered from 0 in list order,
// as in the list; rows are only appended, never removed one by one (a new import starts with
// Limpiar). Not thread-safe: use it from the thread that owns the list.
//
// Wiring it to a window:
// - after an import: Limpiar(), Reservar(n), then Agregar() for every row in list order;
// - a tick or untick of one row (also "Marcar todos" row by row): Marcar(fila, marcada);
// - an edit of any text of a row (the editing dialog, the number edited in place): Actualizar
//   with the row's whole current content;
// - after each of these, redraw the row itself and every row in the returned FilasCambiadas,
//   and the status line from Totales();
// - to draw a row: TieneAvisos(fila) for its colour; TextoAvisos(fila) for its tooltip, asked
//   when the tooltip is shown rather than kept: the reason for a repeated number names the
//   other rows that have it, and that text also changes when a third row takes the number,
//   which FilasCambiadas does not report.
// Row indices out of range throw ErrorIndiceLista.
//
// A row costs some eighty bytes and no allocation of its own, however many rows share a number.
// Given the rows themselves (FuenteFilas), it keeps no reasons either, only their kinds, and
// writes the reasons again from the row when they are asked for: a window's list of a million
// rows, a third of them with a wrong check digit, would otherwise hold tens of megabytes of them.
class RevisionGuias {
  public:
    // A row as it stands now, for its reasons; the views last until the list next changes.
    using FuenteFilas = std::function<FilaRevision(int fila)>;

    // The user's regional decimal separator, as the export is given it: Bultos and Kilos are
    // read with it. A change of regional settings needs a new object, loaded again. Without a
    // source of rows, the reasons are kept.
    explicit RevisionGuias(std::string separadorDecimal = ".", FuenteFilas fuente = {});

    void Limpiar();
    // Room for `filas` rows, and a table for the numbers of `numeros` of them (by default all):
    // the table is written whole at once, the rows' room only as rows come.
    void Reservar(int filas, int numeros = -1);
    // Appends a row at the end of the list.
    FilasCambiadas Agregar(const FilaRevision& fila);
    // Replaces everything known of a row: texts and tick.
    FilasCambiadas Actualizar(int fila, const FilaRevision& nueva);
    // Only the tick changes.
    FilasCambiadas Marcar(int fila, bool marcada);

    int Cantidad() const { return static_cast<int>(filas_.size()); }
    // Whether the row shows any warning now; no allocation.
    bool TieneAvisos(int fila) const;
    // The row's warnings now shown, in the order of TipoAviso; empty when none.
    std::vector<Aviso> Avisos(int fila) const;
    // The reasons one per line ("\n" between them), for a tooltip; empty when none.
    std::string TextoAvisos(int fila) const;
    const TotalesRevision& Totales() const { return totales_; }

  private:
    struct EstadoFila {
        std::string clave;  // the normalised caption, to find repeated numbers
        std::int64_t bultos = 0;
        std::int64_t kilos = 0;
        // The ticked rows with the same non-empty number, while this one is ticked and counted
        // among them, make a ring through these; a row in no group points at itself.
        int siguiente = 0;
        int anterior = 0;
        std::uint16_t tipos = 0;  // its own warnings, ticked or not: a bit per TipoAviso
        bool marcada = false;
        bool enGrupo = false;
        bool bultosSumable = false;
        bool kilosSumable = false;
    };

    FilasCambiadas Cambiar(int fila, RevisionFila* nueva, bool marcada);
    const EstadoFila& Fila(int fila) const;
    bool Repetida(const EstadoFila& estado) const;
    bool Mostrado(const EstadoFila& estado, TipoAviso tipo) const;
    // The group's place in the table, or the empty place where it would go.
    std::size_t Lugar(std::string_view clave) const;
    static int FilaDe(std::uint64_t entrada) { return static_cast<int>(entrada & 0xffffffffu) - 1; }
    // `lugar`: where Lugar put the row's number, if the table has not changed since.
    void Entrar(int fila, std::optional<std::size_t> lugar);
    void Salir(int fila);
    void Crecer(std::size_t lugares);
    void Sumar(const EstadoFila& estado, int signo);
    Aviso AvisoRepetida(int fila) const;

    std::string separadorDecimal_;
    FuenteFilas fuente_;
    std::vector<EstadoFila> filas_;
    // Without a source: each row's own reasons.
    std::vector<std::vector<Aviso>> avisos_;
    // An open-addressing table of the groups by number, kept at most half full: per place, a
    // row of the group (plus one; 0 for an empty place) and, in the high half, the high half of
    // its number's hash, which settles most comparisons without reading the row.
    std::vector<std::uint64_t> grupos_;
    std::size_t cantidadGrupos_ = 0;
    TotalesRevision totales_;
};

// One warning of a whole-list check.
struct AvisoFila {
    int fila = 0;      // from 0, in list order
    std::string guia;  // the row's number as the export writes it (trimmed)
    Aviso aviso;
    bool operator==(const AvisoFila&) const = default;
};

struct ResultadoRevision {
    std::vector<AvisoFila> avisos;  // by row, then in the order of TipoAviso
    TotalesRevision totales;
};

// The same checks once over a whole list, for the command line.
ResultadoRevision RevisarGuias(std::span<const FilaRevision> filas,
                               std::string_view separadorDecimal);

}  // namespace manifiesto
