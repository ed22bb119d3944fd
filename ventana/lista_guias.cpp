/*
 * Carries out each change to the waybill list on the packed rows and reports it to the observer,
 * if one is registered. Clearing, replacing and appending are announced both before and after the
 * rows change; edits and ticks only after. A text edit copies the row out, changes the copy and
 * writes it back whole through Cambiar.
 */
#include "ventana/lista_guias.h"

#include <string>
#include <utility>

#include "base/error.h"

namespace manifiesto {

VistaFila ListaGuias::Fila(int fila) const {
    // The packed rows don't check the index, and a negative number cast to size_t would become a
    // huge one.
    if (fila < 0 || fila >= Cantidad())
        throw Error("La lista no tiene la fila " + std::to_string(fila) + ".");
    return filas_.Fila(static_cast<std::size_t>(fila));
}

// Doesn't check `fila`: callers get the row through FilaEditable first, which throws if it is
// missing.
void ListaGuias::Cambiar(int fila, const FilaGuia& nueva) {
    filas_.Reemplazar(static_cast<std::size_t>(fila), nueva.Vista());
    if (observador_)
        observador_->FilaCambiada(fila);
}

void ListaGuias::Limpiar() {
    if (observador_)
        observador_->AntesDeReiniciar();
    filas_.Vaciar();
    if (observador_)
        observador_->ListaReiniciada();
}

void ListaGuias::Reemplazar(std::vector<FilaGuia> filas) {
    // Packed before the view hears of it: running out of memory leaves the list as it was.
    FilasCompactas nuevas;
    std::size_t bytes = 0;
    for (const FilaGuia& fila : filas)
        bytes += FilasCompactas::Bytes(fila.Vista());
    nuevas.Reservar(filas.size(), bytes);
    for (const FilaGuia& fila : filas)
        nuevas.Agregar(fila.Vista());
    // Destroys the unpacked rows before the observer runs, not when the function returns.
    filas = {};
    if (observador_)
        observador_->AntesDeReiniciar();
    filas_ = std::move(nuevas);
    if (observador_)
        observador_->ListaReiniciada();
}

void ListaGuias::Agregar(std::vector<std::vector<FilaGuia>>& lotes) {
    std::size_t cantidad = 0;
    std::size_t bytes = 0;
    for (const std::vector<FilaGuia>& lote : lotes) {
        cantidad += lote.size();
        for (const FilaGuia& fila : lote)
            bytes += FilasCompactas::Bytes(fila.Vista());
    }
    if (cantidad == 0)
        return;
    // Taken before appending: with 10 rows and batches of 3 and 2, the observer hears 10 and 5,
    // for rows 10 to 14.
    const int desde = Cantidad();
    // Room first: running out of memory then leaves the list as it was, its observer unaware.
    filas_.Reservar(cantidad, bytes);
    if (observador_)
        observador_->AntesDeAgregar(desde, static_cast<int>(cantidad));
    for (std::vector<FilaGuia>& lote : lotes) {
        for (const FilaGuia& fila : lote)
            filas_.Agregar(fila.Vista());
        // Each batch's rows go once packed, so both forms overlap by one batch at most.
        lote = {};
    }
    lotes.clear();
    if (observador_)
        observador_->FilasAgregadas(desde, static_cast<int>(cantidad));
}

void ListaGuias::PonerTitulo(int fila, std::string_view texto) {
    FilaGuia nueva = FilaEditable(fila);
    nueva.PonerTitulo(texto);
    Cambiar(fila, nueva);
}

void ListaGuias::ReemplazarSubItem(int fila, int indice, std::string_view texto) {
    FilaGuia nueva = FilaEditable(fila);
    // A throw here touches only the copy.
    nueva.ReemplazarSubItem(indice, texto);
    Cambiar(fila, nueva);
}

void ListaGuias::Marcar(int fila, bool marcada) {
    // Fila also rejects a missing row before the unchecked call below.
    if (Fila(fila).Marcada() == marcada)
        return;
    filas_.Marcar(static_cast<std::size_t>(fila), marcada);
    if (observador_)
        observador_->FilaCambiada(fila);
}

void ListaGuias::MarcarTodas(bool marcada) {
    // Bypasses Marcar, so the observer gets one notice instead of one per row.
    for (std::size_t i = 0; i < filas_.Cantidad(); ++i)
        filas_.Marcar(i, marcada);
    if (observador_ && filas_.Cantidad() > 0)
        observador_->MarcasCambiadas();
}

}  // namespace manifiesto
