#include "ventana/filas_compactas.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "apoyo/filas.h"
#include "base/fila_guia.h"

namespace manifiesto {
namespace {

// A row whose texts have the given lengths, each of its own letter, so that a text cut or
// shifted by a byte shows.
FilaGuia FilaDeLargos(const std::vector<std::size_t>& largos, bool marcada, std::uint32_t hoja) {
    FilaGuia fila(std::string(largos.at(0), 'A'));
    for (std::size_t i = 1; i < largos.size(); ++i)
        fila.AgregarSubItem(std::string(largos[i], static_cast<char>('A' + i)));
    fila.Marcar(marcada);
    fila.PonerFilaHoja(hoja);
    return fila;
}

struct CasoFila {
    const char* nombre;
    std::vector<std::size_t> largos;
};

// Lengths around those where a length takes one more byte, empty texts, rows left short, and a
// row larger than a block.
const std::vector<CasoFila> kCasos = {
    {"vacia", {0}},
    {"solo_titulo", {11}},
    {"corta", {11, 2, 0, 3}},
    {"completa", {11, 2, 8, 12, 30, 1, 4, 20, 25}},
    {"textos_vacios", {0, 0, 0, 0, 0, 0, 0, 0, 0}},
    {"largos_de_un_byte_al_limite", {127, 127, 0, 127, 1, 1, 1, 1, 127}},
    {"largos_de_dos_bytes", {128, 129, 16383, 300, 1, 1, 1, 1, 128}},
    {"largos_de_tres_bytes", {16384, 70000, 5, 5, 5, 5, 5, 5, 2097151}},
    {"mayor_que_un_bloque", {2097152, 600000, 1, 1, 1, 1, 1, 1, 1}},
};

TEST(FilasCompactas, GuardaCadaFilaTalCualEntreOtrasYTrasVaciar) {
    FilasCompactas filas;
    std::vector<FilaGuia> esperadas;
    // Many rows of every kind, so that blocks fill and rows go on in the next.
    for (int vuelta = 0; vuelta < 3; ++vuelta) {
        for (std::size_t i = 0; i < kCasos.size(); ++i) {
            esperadas.push_back(FilaDeLargos(kCasos[i].largos, (i + vuelta) % 2 == 0,
                                             static_cast<std::uint32_t>(esperadas.size() * 7)));
            filas.Agregar(esperadas.back());
        }
    }
    ASSERT_EQ(filas.Cantidad(), esperadas.size());
    for (std::size_t i = 0; i < esperadas.size(); ++i) {
        SCOPED_TRACE(kCasos[i % kCasos.size()].nombre);
        const VistaFila fila = filas.Fila(i);
        EXPECT_EQ(fila, esperadas[i]);
        EXPECT_EQ(fila.FilaHoja(), esperadas[i].FilaHoja());
        EXPECT_EQ(FilaGuia(fila), esperadas[i]);
    }
    filas.Vaciar();
    EXPECT_EQ(filas.Cantidad(), 0u);
    filas.Agregar(esperadas[2]);
    EXPECT_EQ(filas.Fila(0), esperadas[2]);
}

TEST(FilasCompactas, UnaFilaReemplazadaNoTocaLasDemas) {
    FilasCompactas filas;
    const FilaGuia primera = prueba::Fila("045-1", {"CL", "SCL"});
    const FilaGuia segunda = prueba::Fila("045-2", {"AR"}, false);
    filas.Agregar(primera);
    filas.Agregar(segunda);
    const FilaGuia nueva = FilaDeLargos({300, 4, 4, 4, 4, 4, 4, 4, 4}, true, 9);
    filas.Reemplazar(0, nueva);
    filas.Marcar(1, true);
    EXPECT_EQ(filas.Fila(0), nueva);
    FilaGuia marcada = segunda;
    marcada.Marcar(true);
    EXPECT_EQ(filas.Fila(1), marcada);
}

// Room made for a batch first: its rows then go in whether or not they fit what was left of
// the block being filled.
TEST(FilasCompactas, LoReservadoAlcanzaParaElLoteEntero) {
    for (const std::size_t previo : {std::size_t{0}, std::size_t{1000}, std::size_t{1048000}}) {
        SCOPED_TRACE(previo);
        FilasCompactas filas;
        const FilaGuia antes = FilaDeLargos({previo}, false, 1);
        filas.Agregar(antes);
        std::vector<FilaGuia> lote;
        std::size_t bytes = 0;
        for (int i = 0; i < 2000; ++i) {
            lote.push_back(
                FilaDeLargos({10, 700, 2, 3}, i % 3 == 0, static_cast<std::uint32_t>(i)));
            bytes += FilasCompactas::Bytes(lote.back());
        }
        filas.Reservar(lote.size(), bytes);
        for (const FilaGuia& fila : lote)
            filas.Agregar(fila);
        ASSERT_EQ(filas.Cantidad(), lote.size() + 1);
        EXPECT_EQ(filas.Fila(0), antes);
        for (std::size_t i = 0; i < lote.size(); ++i)
            ASSERT_EQ(filas.Fila(i + 1), lote[i]) << i;
    }
}

}  // namespace
}  // namespace manifiesto
