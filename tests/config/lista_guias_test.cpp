/*
 * Checks the in-memory guide list: rows are added, filled with a title and sub-items, and read
 * back by row and position. Asking for a sub-item that is not there must throw `ErrorIndiceLista`
 * with the index asked for.
 */
#include <gtest/gtest.h>

#include "base/error.h"
#include "config/lista_guias.h"

namespace manifiesto {
namespace {

TEST(ListaGuiasEnMemoria, SubItemAusenteFallaConElIndicePedidoYNoCambiaNada) {
    ListaGuiasEnMemoria lista;
    const int fila = lista.AgregarFila();
    lista.AgregarSubItem(fila, "CL");
    EXPECT_EQ(lista.SubItem(fila, 0), "CL");
    try {
        // The row has one sub-item, at index 0, so replacing index 1 must fail instead of
        // extending the row, as the count below confirms.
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

namespace manifiesto {
namespace {

TEST(ListaGuiasEnMemoria, CopiarTextosReusaLosTextosYFallaEnElPrimerSubItemAusente) {
    ListaGuiasEnMemoria lista;
    const int fila = lista.AgregarFila();
    lista.PonerTitulo(fila, "123");
    for (const char* texto : {"CL", "SCL", "M"})
        lista.AgregarSubItem(fila, texto);

    std::string titulo = "anterior";
    // The size of the vector decides how many texts are copied: two slots take the first two of
    // three, overwriting what they held.
    std::vector<std::string> textos(2, "x");
    lista.CopiarTextos(fila, titulo, textos);
    EXPECT_EQ(titulo, "123");
    EXPECT_EQ(textos, (std::vector<std::string>{"CL", "SCL"}));

    // Five slots ask for more than the three sub-items, so the copy fails at index 3, the first
    // one missing.
    textos.assign(5, "");
    try {
        lista.CopiarTextos(fila, titulo, textos);
        FAIL() << "sin error";
    } catch (const ErrorIndiceLista& e) {
        EXPECT_EQ(e.Indice(), 3);
    }
}

}  // namespace
}  // namespace manifiesto
