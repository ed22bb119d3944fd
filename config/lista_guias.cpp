/*
 * Keeps the waybill rows in a vector and reaches them by position. A row outside the list makes
 * at() throw std::out_of_range, a negative one included, since it converts to a huge unsigned
 * index; a sub-item the row lacks throws ErrorIndiceLista. AgregarFila comes first, and the index
 * it returns serves the other calls until Limpiar.
 */
#include "config/lista_guias.h"

#include "base/error.h"

namespace manifiesto {

namespace {
// With three sub-items, 0 to 2 pass and 3 or -1 throws; callers then index with [], which checks
// nothing itself.
void VerificarSubItem(const FilaGuia& fila, int indice) {
    if (indice < 0 || indice >= static_cast<int>(fila.subItems.size())) {
        throw ErrorIndiceLista(indice);
    }
}
}  // namespace

// Works for any list through its virtual Titulo and SubItem, at the price of a new string per
// text.
void ListaGuias::CopiarTextos(int fila, std::string& titulo,
                              std::span<std::string> subItems) const {
    titulo = Titulo(fila);
    for (std::size_t i = 0; i < subItems.size(); ++i) {
        subItems[i] = SubItem(fila, static_cast<int>(i));
    }
}

// Assigns straight from the stored row to keep the caller's buffers. On a short row the texts
// before the missing one are already overwritten when it throws.
void ListaGuiasEnMemoria::CopiarTextos(int fila, std::string& titulo,
                                       std::span<std::string> subItems) const {
    const FilaGuia& f = filas_.at(fila);
    titulo.assign(f.titulo);
    for (std::size_t i = 0; i < subItems.size(); ++i) {
        VerificarSubItem(f, static_cast<int>(i));
        subItems[i].assign(f.subItems[i]);
    }
}

void ListaGuiasEnMemoria::Limpiar() {
    filas_.clear();
    // The selection is an index, so it would outlive the row it named.
    seleccionada_.reset();
}

int ListaGuiasEnMemoria::AgregarFila() {
    filas_.emplace_back();
    return static_cast<int>(filas_.size()) - 1;
}

int ListaGuiasEnMemoria::Cantidad() const {
    return static_cast<int>(filas_.size());
}

std::optional<int> ListaGuiasEnMemoria::FilaSeleccionada() const {
    return seleccionada_;
}

// The index is stored as given, without a range check.
void ListaGuiasEnMemoria::Seleccionar(std::optional<int> fila) {
    seleccionada_ = fila;
}

std::string ListaGuiasEnMemoria::Titulo(int fila) const {
    return filas_.at(fila).titulo;
}

void ListaGuiasEnMemoria::PonerTitulo(int fila, std::string texto) {
    filas_.at(fila).titulo = std::move(texto);
}

void ListaGuiasEnMemoria::AgregarSubItem(int fila, std::string texto) {
    filas_.at(fila).subItems.push_back(std::move(texto));
}

int ListaGuiasEnMemoria::CantidadSubItems(int fila) const {
    return static_cast<int>(filas_.at(fila).subItems.size());
}

std::string ListaGuiasEnMemoria::SubItem(int fila, int indice) const {
    const FilaGuia& f = filas_.at(fila);
    VerificarSubItem(f, indice);
    return f.subItems[static_cast<std::size_t>(indice)];
}

void ListaGuiasEnMemoria::ReemplazarSubItem(int fila, int indice, std::string texto) {
    FilaGuia& f = filas_.at(fila);
    VerificarSubItem(f, indice);
    f.subItems[static_cast<std::size_t>(indice)] = std::move(texto);
}

bool ListaGuiasEnMemoria::Marcada(int fila) const {
    return filas_.at(fila).marcada;
}

void ListaGuiasEnMemoria::Marcar(int fila, bool marcada) {
    filas_.at(fila).marcada = marcada;
}

}  // namespace manifiesto
