#pragma once

#include <algorithm>
#include <span>
#include <string_view>
#include <vector>

#include "base/fila_guia.h"
#include "base/vista_fila.h"
#include "base/vista_filas.h"
#include "ventana/filas_compactas.h"

namespace manifiesto {

// What a view of the list hears about changes it did not make itself.
class ObservadorLista {
  public:
    virtual ~ObservadorLista() = default;
    // The rows are about to be replaced all at once (cleared, or filled by a read), and have
    // been.
    virtual void AntesDeReiniciar() = 0;
    virtual void ListaReiniciada() = 0;
    // Rows are about to be appended at the end, `cantidad` of them from row `desde`, and have
    // been: a read passes its rows on as they come.
    virtual void AntesDeAgregar(int desde, int cantidad) = 0;
    virtual void FilasAgregadas(int desde, int cantidad) = 0;
    // One row's caption, sub-items or tick changed.
    virtual void FilaCambiada(int fila) = 0;
    // Every row's tick may have changed.
    virtual void MarcasCambiadas() = 0;
};

// The waybill list: the only store of waybill data. The reader fills it, the user ticks and
// corrects rows, the export reads the ticked ones. Rows keep the order they were added in and
// are numbered from 0. The view that shows it registers as its observer; the list knows
// nothing else of it, not even which row is selected.
class ListaGuias {
  public:
    int Cantidad() const { return static_cast<int>(filas_.Cantidad()); }
    // Throws Error for a row that does not exist. Valid until that row is edited or the list
    // emptied.
    VistaFila Fila(int fila) const;
    VistaFilas Filas() const { return VistaFilas(filas_); }

    void Limpiar();
    // The rows of a read, put in at once.
    void Reemplazar(std::vector<FilaGuia> filas);
    // More rows of a read under way, batch after batch, moved in after the last; `lotes` is
    // left empty.
    void Agregar(std::vector<std::vector<FilaGuia>>& lotes);
    // Room for this many rows in all, for a read that can tell how many will come.
    void Reservar(int filas) { filas_.Reservar(static_cast<std::size_t>(std::max(filas, 0)), 0); }

    // The edits of the dialog and of the list itself. A missing sub-item throws
    // ErrorIndiceLista and changes nothing.
    void PonerTitulo(int fila, std::string_view texto);
    void ReemplazarSubItem(int fila, int indice, std::string_view texto);
    void Marcar(int fila, bool marcada);
    void MarcarTodas(bool marcada);

    // One observer at a time; nullptr for none. It must outlive its registration.
    void Observar(ObservadorLista* observador) { observador_ = observador; }

  private:
    // A copy of the row to edit, to be put back with Cambiar.
    FilaGuia FilaEditable(int fila) const { return FilaGuia(Fila(fila)); }
    void Cambiar(int fila, const FilaGuia& nueva);

    FilasCompactas filas_;
    ObservadorLista* observador_ = nullptr;
};

}  // namespace manifiesto
