/*
 * Keeps the throw behind SubItem's check out of the header, which thus needs no base/error.h.
 */
#include "base/vista_fila.h"

#include "base/error.h"

namespace manifiesto {

void VistaFila::FaltaSubItem(int indice) {
    throw ErrorIndiceLista(indice);
}

}  // namespace manifiesto
