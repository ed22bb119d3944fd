/*
 * Exercises a waybill row: a title, up to eight sub-item texts and a tick. Texts are added in
 * order and later replaced by index, and each change must leave the others as they were. Checked
 * access by index throws for a sub-item the row does not have, while reading by number gives an
 * empty text instead.
 */
#include "base/fila_guia.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "apoyo/filas.h"
#include "base/error.h"

namespace manifiesto {
namespace {

TEST(FilaGuia, GuardaLosTextosTalCualYCambiaCadaUnoSinTocarLosDemas) {
    FilaGuia fila(" 045-1 ");
    EXPECT_EQ(fila.CantidadSubItems(), 0);
    EXPECT_FALSE(fila.Marcada());
    const std::vector<std::string> textos = {"cl", "scl",  "", "Acme S.A.",
                                             "3",  "12,5", "", "Fábrica 日本"};
    for (const std::string& texto : textos)
        fila.AgregarSubItem(texto);
    fila.Marcar(true);
    EXPECT_EQ(fila.Titulo(), " 045-1 ");
    EXPECT_EQ(prueba::SubItems(fila), textos);

    // Longer, shorter and empty replacements, at the start, the middle and the end.
    fila.PonerTitulo("");
    fila.ReemplazarSubItem(2, "MASTER MUCHO MAS LARGO");
    fila.ReemplazarSubItem(3, "");
    fila.ReemplazarSubItem(7, "X");
    fila.PonerTitulo("045-99999999");
    EXPECT_EQ(fila.Titulo(), "045-99999999");
    EXPECT_EQ(prueba::SubItems(fila),
              (std::vector<std::string>{"cl", "scl", "MASTER MUCHO MAS LARGO", "", "3", "12,5", "",
                                        "X"}));
    EXPECT_TRUE(fila.Marcada());
}

TEST(FilaGuia, UnSubItemQueLaFilaNoTieneFallaConSuIndiceYNoCambiaNada) {
    FilaGuia fila("1");
    for (const char* texto : {"CL", "SCL", "M", "C", "5"})
        fila.AgregarSubItem(texto);
    const FilaGuia antes = fila;
    // The row has indices 0 to 4. Tried are the first one missing, the last a full row could have,
    // one past that limit, and a negative one.
    for (const int indice : {5, 7, 8, -1}) {
        try {
            (void)fila.SubItem(indice);
            ADD_FAILURE() << indice;
        } catch (const ErrorIndiceLista& error) {
            EXPECT_EQ(error.Indice(), indice);
            EXPECT_EQ(std::string(error.what()),
                      "List index out of bounds (" + std::to_string(indice) + ")");
        }
        EXPECT_THROW(fila.ReemplazarSubItem(indice, "x"), ErrorIndiceLista);
    }
    // The comparison with the earlier copy shows that the failed replacements left no trace.
    EXPECT_EQ(fila, antes);
}

// Readers of every text take them by number without a check: what a short row lacks reads empty,
// whatever was replaced before or after the last sub-item was added.
TEST(FilaGuia, LosTextosQueUnaFilaCortaNoTieneSeLeenVacios) {
    FilaGuia fila("045-1");
    fila.AgregarSubItem("CL");
    fila.PonerTitulo("045-123456");
    fila.AgregarSubItem("SCL");
    fila.ReemplazarSubItem(0, "");
    fila.PonerTitulo("9");
    // Number 0 is the title and number n is sub-item n - 1, so "SCL", sub-item 1, is at number 2.
    const std::vector<std::string> esperados = {"9", "", "SCL", "", "", "", "", "", ""};
    for (int numero = 0; numero <= FilaGuia::kSubItems; ++numero)
        EXPECT_EQ(fila.Texto(numero), esperados[static_cast<std::size_t>(numero)]) << numero;
}

TEST(FilaGuia, NoTomaMasDeOchoSubItems) {
    FilaGuia fila = prueba::Fila("1", std::vector<std::string>(8, "x"));
    // The refused ninth text must not be counted either.
    EXPECT_THROW(fila.AgregarSubItem("noveno"), ErrorIndiceLista);
    EXPECT_EQ(fila.CantidadSubItems(), 8);
}

}  // namespace
}  // namespace manifiesto
