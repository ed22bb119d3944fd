#include "ventana/lista_guias.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <utility>

#include "base/error.h"

namespace manifiesto {

const FilaGuia& ListaGuias::Fila(int fila) const {
    if (fila < 0 || fila >= Cantidad())
        throw Error("La lista no tiene la fila " + std::to_string(fila) + ".");
    return filas_[static_cast<std::size_t>(fila)];
}

FilaGuia& ListaGuias::FilaEditable(int fila) {
    return const_cast<FilaGuia&>(std::as_const(*this).Fila(fila));
}

void ListaGuias::Limpiar() {
    if (observador_)
        observador_->AntesDeReiniciar();
    filas_.clear();
    filas_.shrink_to_fit();
    if (observador_)
        observador_->ListaReiniciada();
}

void ListaGuias::Reemplazar(std::vector<FilaGuia> filas) {
    if (observador_)
        observador_->AntesDeReiniciar();
    filas_ = std::move(filas);
    if (observador_)
        observador_->ListaReiniciada();
}

void ListaGuias::Agregar(std::vector<std::vector<FilaGuia>>& lotes) {
    std::size_t cantidad = 0;
    for (const std::vector<FilaGuia>& lote : lotes)
        cantidad += lote.size();
    if (cantidad == 0)
        return;
    const int desde = Cantidad();
    // Room first: running out of memory then leaves the list as it was, its observer unaware.
    if (filas_.capacity() - filas_.size() < cantidad)
        filas_.reserve(std::max(filas_.size() + cantidad, filas_.size() * 3 / 2));
    if (observador_)
        observador_->AntesDeAgregar(desde, static_cast<int>(cantidad));
    for (std::vector<FilaGuia>& lote : lotes)
        std::move(lote.begin(), lote.end(), std::back_inserter(filas_));
    lotes.clear();
    if (observador_)
        observador_->FilasAgregadas(desde, static_cast<int>(cantidad));
}

void ListaGuias::PonerTitulo(int fila, std::string_view texto) {
    FilaEditable(fila).PonerTitulo(texto);
    if (observador_)
        observador_->FilaCambiada(fila);
}

void ListaGuias::ReemplazarSubItem(int fila, int indice, std::string_view texto) {
    FilaEditable(fila).ReemplazarSubItem(indice, texto);
    if (observador_)
        observador_->FilaCambiada(fila);
}

void ListaGuias::Marcar(int fila, bool marcada) {
    FilaGuia& f = FilaEditable(fila);
    if (f.Marcada() == marcada)
        return;
    f.Marcar(marcada);
    if (observador_)
        observador_->FilaCambiada(fila);
}

void ListaGuias::MarcarTodas(bool marcada) {
    for (FilaGuia& fila : filas_)
        fila.Marcar(marcada);
    if (observador_ && !filas_.empty())
        observador_->MarcasCambiadas();
}

}  // namespace manifiesto
