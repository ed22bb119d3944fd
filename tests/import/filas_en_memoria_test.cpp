#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "import/sumidero_guias.h"

namespace manifiesto {
namespace {

// Rows of a caption and eight sub-items, all of `largo` bytes, added until they are all in or
// the list refuses one.
struct Resultado {
    std::size_t completas = 0;  // rows ticked
    std::size_t filas = 0;      // rows in the list, the one refused half-way included
    std::string error;
};

Resultado Agregar(std::uint64_t maximo, std::size_t filas, std::size_t largo) {
    FilasEnMemoria lista(maximo);
    Resultado r;
    const std::string texto(largo, 'x');
    try {
        for (std::size_t i = 0; i < filas; ++i) {
            lista.NuevaFila(texto, static_cast<std::uint32_t>(5 + i));
            for (int s = 0; s < FilaGuia::kSubItems; ++s)
                lista.AgregarSubItem(texto);
            lista.MarcarUltima();
        }
    } catch (const ErrorTextoFilas& e) {
        r.error = e.what();
    }
    r.filas = lista.filas.size();
    for (const FilaGuia& fila : lista.filas)
        r.completas += fila.Marcada() ? 1 : 0;
    EXPECT_LE(lista.Texto(), maximo);
    return r;
}

std::string Mensaje(const std::string& limite, int guia) {
    return "sus guías suman más de " + limite +
           " de texto, lo más que admite la lista (la lectura se detuvo en la guía " +
           std::to_string(guia) + "); suele deberse a un texto muy largo repetido en muchas filas";
}

TEST(FilasEnMemoria, ElTextoDeLasFilasTieneUnLimite) {
    struct Caso {
        const char* nombre;
        std::uint64_t maximo;
        std::size_t filas, largo;
        Resultado esperado;
    };
    // Each row holds nine texts: 9 * largo bytes.
    const std::vector<Caso> casos{
        {"justo en el límite", 900, 10, 10, {10, 10, ""}},
        {"sin texto no cuenta", 0, 5, 0, {5, 5, ""}},
        {"un byte de más, en el último texto", 899, 10, 10, {9, 10, Mensaje("899 bytes", 10)}},
        {"el título de la fila siguiente", 90, 2, 10, {1, 1, Mensaje("90 bytes", 2)}},
        {"un texto más largo que el límite",
         std::uint64_t{1} << 10,
         3,
         2000,
         {0, 0, Mensaje("1 KiB", 1)}},
        {"en MiB", std::uint64_t{1} << 20, 100, 2000, {58, 59, Mensaje("1 MiB", 59)}},
    };
    for (const Caso& c : casos) {
        const Resultado r = Agregar(c.maximo, c.filas, c.largo);
        EXPECT_EQ(r.completas, c.esperado.completas) << c.nombre;
        EXPECT_EQ(r.filas, c.esperado.filas) << c.nombre;
        EXPECT_EQ(r.error, c.esperado.error) << c.nombre;
    }
}

TEST(FilasEnMemoria, ElLimitePorOmisionAdmiteUnManifiestoGrande) {
    // A million rows of a hundred bytes, the largest manifests the program is measured with.
    EXPECT_GE(kTextoMaximoFilas, std::uint64_t{1'000'000} * 100 * 2);
}

// A row whose long text is followed by short ones gives back its spare room once complete: its
// texts stay as they were.
TEST(FilasEnMemoria, UnTextoLargoSeguidoDeCortosQuedaIntacto) {
    FilasEnMemoria lista;
    lista.NuevaFila("04512345675", 5);
    lista.AgregarSubItem(std::string(std::size_t{1} << 20, 'x'));
    for (int s = 1; s < FilaGuia::kSubItems; ++s)
        lista.AgregarSubItem("corto");
    lista.MarcarUltima();
    const FilaGuia& fila = lista.filas.front();
    EXPECT_EQ(fila.SubItem(0).size(), std::size_t{1} << 20);
    EXPECT_EQ(fila.SubItem(7), "corto");
    EXPECT_EQ(lista.Texto(), 11 + (std::size_t{1} << 20) + 7 * 5);
}

// Rows handed over while the read goes on still count towards the limit, and the message numbers
// the row where the read stopped among all of them.
TEST(FilasEnMemoria, LasFilasEntregadasSiguenContando) {
    FilasEnMemoria lista(10 * 9 * 3 - 1);
    const std::string texto(10, 'x');
    std::vector<FilaGuia> entregadas;
    std::string error;
    try {
        for (std::uint32_t i = 0; i < 3; ++i) {
            lista.NuevaFila(texto, 5 + i);
            for (int s = 0; s < FilaGuia::kSubItems; ++s)
                lista.AgregarSubItem(texto);
            lista.MarcarUltima();
            for (FilaGuia& fila : lista.Entregar())
                entregadas.push_back(std::move(fila));
        }
    } catch (const ErrorTextoFilas& e) {
        error = e.what();
    }
    EXPECT_EQ(error, Mensaje("269 bytes", 3));
    ASSERT_EQ(entregadas.size(), 2u);
    EXPECT_EQ(entregadas[1].FilaHoja(), 6u);
    ASSERT_EQ(lista.filas.size(), 1u);  // the third, cut short
    EXPECT_EQ(lista.filas[0].CantidadSubItems(), 7);
}

}  // namespace
}  // namespace manifiesto
