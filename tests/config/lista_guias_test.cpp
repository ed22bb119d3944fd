#include <gtest/gtest.h>

#include "config/error.h"
#include "config/lista_guias.h"

namespace manifiesto {
namespace {

TEST(ListaGuiasEnMemoria, SubItemAusenteFallaConElIndicePedidoYNoCambiaNada) {
    ListaGuiasEnMemoria lista;
    const int fila = lista.AgregarFila();
    lista.AgregarSubItem(fila, "CL");
    EXPECT_EQ(lista.SubItem(fila, 0), "CL");
    try {
        lista.ReemplazarSubItem(fila, 1, "X");
        FAIL() << "sin error";
    } catch (const ErrorIndiceLista& e) {
        EXPECT_STREQ(e.what(), "List index out of bounds (1)");
    }
    EXPECT_THROW(lista.SubItem(fila, -1), ErrorIndiceLista);
    EXPECT_EQ(lista.CantidadSubItems(fila), 1);
    EXPECT_FALSE(lista.Marcada(fila));
}

}  // namespace
}  // namespace manifiesto
