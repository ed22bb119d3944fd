/*
 * Checks RevisionGuias, which keeps the warnings and totals of a list while rows are added, ticked
 * or edited one at a time. The fixture holds its own rows beside the revision and changes both
 * together; a change returns the other rows whose kinds of warning it altered. Repeated numbers
 * tie rows together, which is why changing one row can alter another. RevisarGuias does the same
 * work in a single pass, and the last test uses it as the yardstick: after each random change the
 * kept state must equal a fresh check of the list.
 */
#include "revision/revision_guias.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>

#include "base/error.h"
#include "revision/filas_prueba.h"

namespace manifiesto {
namespace {

using prueba::FilaCon;
using prueba::FilaPrueba;
using prueba::FilaSana;
using prueba::Vistas;

// Drops the wording, so that a change of kind can be told from a mere change of text, such as a
// longer list of repeated rows.
std::vector<TipoAviso> Tipos(const RevisionGuias& revision, int fila) {
    std::vector<TipoAviso> tipos;
    for (const auto& aviso : revision.Avisos(fila))
        tipos.push_back(aviso.tipo);
    return tipos;
}

std::vector<int> Filas(const FilasCambiadas& cambiadas) {
    std::vector<int> filas(cambiadas.begin(), cambiadas.end());
    std::sort(filas.begin(), filas.end());
    return filas;
}

class Revision : public testing::Test {
  protected:
    // The rows as the revision should see them: Marcar and Editar change both together, and an
    // index means the same row in both.
    std::vector<FilaPrueba> filas;
    RevisionGuias revision{","};

    // Tests fill filas first and then call this; without Limpiar a second call would add the rows
    // again after the old ones.
    void Cargar() {
        revision.Limpiar();
        for (const auto& fila : filas)
            revision.Agregar(fila.Vista());
    }
    FilasCambiadas Marcar(int fila, bool marcada) {
        filas[static_cast<std::size_t>(fila)].marcada = marcada;
        return revision.Marcar(fila, marcada);
    }
    FilasCambiadas Editar(int fila, FilaPrueba nueva) {
        filas[static_cast<std::size_t>(fila)] = std::move(nueva);
        // The view is taken from the stored row, since nueva has been moved from by now.
        return revision.Actualizar(fila, filas[static_cast<std::size_t>(fila)].Vista());
    }
};

TEST_F(Revision, DigitoDeControlAunSinMarcaYDatosSoloConMarca) {
    FilaPrueba fila = FilaCon(kSubItemConsignatario, "", "04512345674");
    fila.marcada = false;
    filas = {fila};
    Cargar();
    EXPECT_TRUE(revision.TieneAvisos(0));
    EXPECT_EQ(Tipos(revision, 0), std::vector{TipoAviso::DigitoControlGuia});
    EXPECT_EQ(revision.Totales().filasConAvisos, 1);

    // Row 0 gains a warning here, yet the result is empty: it names only rows other than the one
    // being changed.
    EXPECT_EQ(Marcar(0, true).Cantidad(), 0);
    EXPECT_EQ(Tipos(revision, 0),
              (std::vector{TipoAviso::DigitoControlGuia, TipoAviso::ConsignatarioVacio}));
    EXPECT_EQ(revision.TextoAvisos(0),
              "Dígito de control incorrecto en la guía: debería terminar en 5, no en 4\n"
              "Falta el consignatario");

    Editar(0, FilaCon(kSubItemConsignatario, "", "04512345675"));  // number corrected
    // FilaCon returns a ticked row, so it has to be unticked after the edit to show that an empty
    // consignee alone then gives no warning.
    Marcar(0, false);
    EXPECT_FALSE(revision.TieneAvisos(0));
    EXPECT_EQ(revision.TextoAvisos(0), "");
    EXPECT_EQ(revision.Totales().filasConAvisos, 0);
}

TEST_F(Revision, RepetidasTrasNormalizarSoloEntreMarcadas) {
    filas = {FilaSana("045-1234 5675"), FilaSana("04512345675"), FilaSana("04512345686"),
             FilaSana("04512345686")};
    filas[3].marcada = false;
    Cargar();
    // The texts count rows from 1, while the calls and the sets of changed rows count from 0.
    EXPECT_EQ(revision.TextoAvisos(0), "Guía repetida: también en la fila 2");
    EXPECT_EQ(revision.TextoAvisos(1), "Guía repetida: también en la fila 1");
    EXPECT_FALSE(revision.TieneAvisos(2));  // its twin is unticked
    EXPECT_FALSE(revision.TieneAvisos(3));
    EXPECT_EQ(revision.Totales().filasConAvisos, 2);

    // Unticking one settles it; the other row changes too, and the window is told so.
    EXPECT_EQ(Filas(Marcar(1, false)), std::vector{0});
    EXPECT_FALSE(revision.TieneAvisos(0));
    EXPECT_FALSE(revision.TieneAvisos(1));
    EXPECT_EQ(Filas(Marcar(1, true)), std::vector{0});
    EXPECT_TRUE(revision.TieneAvisos(0));

    // Row 2 takes the number of rows 3 and 4; row 4 is unticked.
    EXPECT_EQ(Filas(Editar(1, FilaSana("04512345686"))), (std::vector{0, 2}));
    // Index 1 leaves index 0 alone, which loses its warning, and joins index 2, which gains one;
    // index 3 is unticked and so is not named.
    EXPECT_FALSE(revision.TieneAvisos(0));
    EXPECT_EQ(Tipos(revision, 1), std::vector{TipoAviso::GuiaRepetida});
    EXPECT_EQ(revision.TextoAvisos(2), "Guía repetida: también en la fila 2");
    // A pair becomes three: no other row gains or loses the warning, only its text changes.
    EXPECT_EQ(Filas(Marcar(3, true)), std::vector<int>{});
    EXPECT_EQ(revision.TextoAvisos(1), "Guía repetida: también en las filas 3 y 4");
    EXPECT_EQ(revision.Totales().filasConAvisos, 3);

    // Leaving a group of two and joining a lone row: both others change.
    Marcar(3, false);
    EXPECT_EQ(Filas(Editar(1, FilaSana("04512345675"))), (std::vector{0, 2}));
    EXPECT_EQ(revision.Totales().filasConAvisos, 2);
}

TEST_F(Revision, RepetidasMuchasVecesNombraCincoFilas) {
    // Each row has seven others: five are named and the remaining two only counted.
    filas.assign(8, FilaSana());
    Cargar();
    EXPECT_EQ(revision.TextoAvisos(0), "Guía repetida: también en las filas 2, 3, 4, 5, 6 y 2 más");
    EXPECT_EQ(revision.TextoAvisos(7), "Guía repetida: también en las filas 1, 2, 3, 4, 5 y 2 más");
    EXPECT_EQ(revision.Totales().filasConAvisos, 8);
}

TEST_F(Revision, NumerosVaciosODistintosEnMayusculasNoSeRepiten) {
    // "" and " - " both normalize to an empty text, which does not make them repeat each other.
    // Only the first is a missing number, since a hyphen is not a blank.
    filas = {FilaSana(""), FilaSana(" - "), FilaSana("nil123"), FilaSana("NIL123")};
    Cargar();
    EXPECT_EQ(Tipos(revision, 0), std::vector{TipoAviso::GuiaVacia});
    EXPECT_EQ(Tipos(revision, 1), std::vector<TipoAviso>{});  // not empty, though it holds no digit
    EXPECT_FALSE(revision.TieneAvisos(2));
    EXPECT_FALSE(revision.TieneAvisos(3));
}

TEST_F(Revision, TotalesConFilasSinMarcarYComaDecimal) {
    filas = {FilaCon(kSubItemKilos, "345,5"), FilaCon(kSubItemKilos, "12,25", "04512345686"),
             FilaCon(kSubItemKilos, "1000", "04512345690"), FilaCon(kSubItemKilos, "muchos")};
    filas[1].subItems[kSubItemBultos] = "3";
    filas[2].marcada = false;
    filas[3].titulo = "SCL000871";
    Cargar();
    const TotalesRevision& totales = revision.Totales();
    EXPECT_EQ(totales.guias, 3);
    EXPECT_EQ(totales.bultos.Texto(), "27.000");  // 12 + 3 + 12
    EXPECT_EQ(totales.kilos.Texto(), "357.750");  // 345.5 + 12.25, "muchos" left out
    EXPECT_EQ(totales.bultosSinSumar, 0);
    EXPECT_EQ(totales.kilosSinSumar, 1);

    Marcar(2, true);
    EXPECT_EQ(totales.guias, 4);
    EXPECT_EQ(totales.kilos.Texto(), "1357.750");
    Editar(3, FilaCon(kSubItemKilos, "0,25", "SCL000871"));
    EXPECT_EQ(totales.kilos.Texto(), "1358.000");
    EXPECT_EQ(totales.kilosSinSumar, 0);
    Marcar(0, false);
    EXPECT_EQ(totales.guias, 3);
    // Still 27 but from other rows: 3 + 12 + 12, now that row 0 is out and row 2 is in. The kilos
    // are 12.25 + 1000 + 0.25.
    EXPECT_EQ(totales.bultos.Texto(), "27.000");
    EXPECT_EQ(totales.kilos.Texto(), "1012.500");
    EXPECT_DOUBLE_EQ(totales.kilos.Valor(), 1012.5);
}

TEST_F(Revision, FilaFueraDeLaListaYLimpiar) {
    filas = {FilaSana(), FilaSana()};
    Cargar();
    // With two rows, 2 is the first index out of range. The error is caught by hand because its
    // message is checked as well as its type.
    try {
        revision.Marcar(2, false);
        FAIL();
    } catch (const ErrorIndiceLista& error) {
        EXPECT_STREQ(error.what(), "List index out of bounds (2)");
    }
    EXPECT_THROW(revision.Avisos(-1), ErrorIndiceLista);
    EXPECT_THROW(revision.Actualizar(5, FilaSana().Vista()), ErrorIndiceLista);
    revision.Limpiar();
    EXPECT_EQ(revision.Cantidad(), 0);
    EXPECT_EQ(revision.Totales(), TotalesRevision());
    revision.Agregar(FilaSana().Vista());
    EXPECT_FALSE(revision.TieneAvisos(0));  // no twin left from before
}

TEST(RevisarGuias, UnaPasadaPorLaLista) {
    std::vector<FilaPrueba> filas = {FilaSana(" 04512345675 "), FilaCon(kSubItemKilos, "0"),
                                     FilaSana("SCL000871")};
    filas[2].subItems[kSubItemBultos] = "1,5";
    const ResultadoRevision resultado = RevisarGuias(Vistas(filas), ",");
    // Warnings come row by row, the repeated number ahead of the row's own data, and carry the
    // number without its surrounding blanks. A warning does not keep a readable amount out of the
    // totals: Bultos add 12 + 12 + 1.5 = 25.5 and Kilos 345.5 + 0 + 345.5 = 691.
    const std::vector<AvisoFila> esperados = {
        {0, "04512345675", {TipoAviso::GuiaRepetida, "Guía repetida: también en la fila 2"}},
        {1, "04512345675", {TipoAviso::GuiaRepetida, "Guía repetida: también en la fila 1"}},
        {1, "04512345675", {TipoAviso::KilosNoPositivo, "Kilos no es positivo: se enviará 0.000"}},
        {2,
         "SCL000871",
         {TipoAviso::BultosNoEntero, "Bultos no es un número entero: se enviará 1.500"}},
    };
    EXPECT_EQ(resultado.avisos, esperados);
    EXPECT_EQ(resultado.totales.guias, 3);
    EXPECT_EQ(resultado.totales.bultos.Texto(), "25.500");
    EXPECT_EQ(resultado.totales.kilos.Texto(), "691.000");
    EXPECT_EQ(resultado.totales.filasConAvisos, 3);
}

// Any sequence of single-row changes leaves the same warnings and totals as checking the final
// list from scratch, and names every other row that gained or lost a kind of warning; whether
// the reasons are kept or written again from the rows when asked for.
class CambiosSueltos : public testing::TestWithParam<bool> {};

TEST_P(CambiosSueltos, ComoRevisarDeNuevo) {
    // The fixed seed makes each run walk through the same changes, so a failing step can be
    // reached again.
    std::mt19937 azar(20240115);
    // With so few values, rows often share a number; the first two are equal once normalized, and
    // the third has a wrong control digit.
    const std::vector<std::string> numeros = {
        "04512345675", "045-1234 5675", "04512345674", "SCL000871", "", "04512345686"};
    const std::vector<std::string> kilos = {"345,5", "0", "", "1e40", "abc", "0,25", "-1"};
    const std::vector<std::string> textos = {"X", "", " "};
    auto elegir = [&](const std::vector<std::string>& opciones) {
        return opciones[azar() % opciones.size()];
    };
    auto filaAlAzar = [&] {
        FilaPrueba fila = FilaSana(elegir(numeros));
        fila.subItems[kSubItemMaster] = elegir(numeros);
        fila.subItems[kSubItemConsignatario] = elegir(textos);
        fila.subItems[kSubItemBultos] = elegir(kilos);
        fila.subItems[kSubItemKilos] = elegir(kilos);
        // About one row in ten is cut to between 0 and 7 sub-items. The cut has to come last, as
        // the assignments above index into a full row.
        fila.subItems.resize(azar() % 10 == 0 ? azar() % 8 : 8);
        fila.marcada = azar() % 3 != 0;
        return fila;
    };

    std::vector<FilaPrueba> filas;
    // The source looks up filas by index when called, so a row must be stored there before the
    // revision is told of it. filas is declared first and so outlives the revision, whose source
    // refers to it.
    RevisionGuias revision{",", GetParam() ? RevisionGuias::FuenteFilas([&filas](int fila) {
                               return filas[static_cast<std::size_t>(fila)].Vista();
                           })
                                           : RevisionGuias::FuenteFilas()};
    for (int i = 0; i < 30; ++i) {
        filas.push_back(filaAlAzar());
        revision.Agregar(filas.back().Vista());
    }
    auto todosLosAvisos = [&] {
        std::vector<std::vector<Aviso>> avisos;
        for (int fila = 0; fila < revision.Cantidad(); ++fila)
            avisos.push_back(revision.Avisos(fila));
        return avisos;
    };
    auto todosLosTipos = [&] {
        std::vector<std::vector<TipoAviso>> tipos;
        for (int fila = 0; fila < revision.Cantidad(); ++fila)
            tipos.push_back(Tipos(revision, fila));
        return tipos;
    };
    for (int paso = 0; paso < 1000; ++paso) {
        const auto antes = todosLosTipos();
        const int fila = static_cast<int>(azar() % filas.size());
        auto& cambiada = filas[static_cast<std::size_t>(fila)];
        FilasCambiadas otras;
        // Ticks or unticks the row, replaces it whole, or changes only its number, which can move
        // it between groups of repeated rows while its other data stay.
        switch (azar() % 3) {
            case 0:
                cambiada.marcada = !cambiada.marcada;
                otras = revision.Marcar(fila, cambiada.marcada);
                break;
            case 1:
                cambiada = filaAlAzar();
                otras = revision.Actualizar(fila, cambiada.Vista());
                break;
            default:
                cambiada.titulo = elegir(numeros);
                otras = revision.Actualizar(fila, cambiada.Vista());
        }
        const auto despues = todosLosTipos();
        const std::set<int> nombradas(otras.begin(), otras.end());
        for (int otra = 0; otra < revision.Cantidad(); ++otra) {
            const auto i = static_cast<std::size_t>(otra);
            // Checks one direction only: a row whose kinds changed must be named, but a row named
            // without need would pass here. The changed row itself is left out, as the result
            // speaks of the others.
            if (otra != fila && antes[i] != despues[i]) {
                ASSERT_TRUE(nombradas.count(otra)) << "paso " << paso << ", fila " << otra;
            }
        }

        const ResultadoRevision deNuevo = RevisarGuias(Vistas(filas), ",");
        ASSERT_EQ(revision.Totales(), deNuevo.totales) << "paso " << paso;
        // RevisarGuias gives one flat list, so it is dealt out by row; rows without warnings keep
        // an empty list and are compared too.
        std::vector<std::vector<Aviso>> esperados(filas.size());
        for (const auto& aviso : deNuevo.avisos)
            esperados[static_cast<std::size_t>(aviso.fila)].push_back(aviso.aviso);
        ASSERT_EQ(todosLosAvisos(), esperados) << "paso " << paso;
    }
}

// Both ways of getting the reasons go through the same seeded changes: true passes a source of
// rows, false an empty one.
INSTANTIATE_TEST_SUITE_P(RevisionGuias, CambiosSueltos, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& parametro) {
                             return parametro.param ? "ConFuente" : "GuardandoLosTextos";
                         });

}  // namespace
}  // namespace manifiesto
