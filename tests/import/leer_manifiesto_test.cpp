/*
 * Runs LeerManifiesto over sheets built in memory and checks the list it fills. Hoja lays out rows
 * from row 5 down, and Guias reduces the result to title and master, which is enough for the table
 * of row rules. Other tests look at which rows and cells the walk asked for, through the record
 * the sheet keeps. The rest place an error in a cell and check that the walk throws yet leaves
 * what it had already appended.
 */
#include "import/leer_manifiesto.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "apoyo/filas.h"
#include "import/hoja_en_memoria.h"

namespace manifiesto {
namespace {

using prueba::HojaEnMemoria;

// One sheet row from row 5 down: columns A, D and M; the other sub-item columns get texts
// that name their row so the tests can tell rows apart.
struct FilaHoja {
    std::string a, d, m;
};

// Row n of the argument becomes sheet row 5 + n, counting from 0. The six extra columns are filled
// even for blank rows, so a row in these tests is blank because of column D and not because it has
// no content.
HojaEnMemoria Hoja(const std::vector<FilaHoja>& filas) {
    HojaEnMemoria hoja;
    std::int32_t numero = 5;
    for (const auto& f : filas) {
        hoja.Poner(numero, 1, f.a);
        hoja.Poner(numero, 4, f.d);
        hoja.Poner(numero, 13, f.m);
        for (std::int32_t columna : {6, 9, 11, 12, 14, 15}) {
            hoja.Poner(numero, columna, std::to_string(columna) + "@" + std::to_string(numero));
        }
        ++numero;
    }
    return hoja;
}

// Caption and master of each row appended.
std::vector<std::string> Guias(const FilasEnMemoria& lista) {
    std::vector<std::string> guias;
    for (const auto& f : lista.filas) {
        // A row left incomplete has no sub-item 2, so it shows "?" where the master would go.
        guias.push_back(std::string(f.Titulo()) + "|" +
                        (f.CantidadSubItems() > 2 ? std::string(f.SubItem(2)) : "?"));
    }
    return guias;
}

const FilaHoja kBlanca{"", "", ""};
// Column A is not NIL and M has no consolidation word, so the row is its own master: number 1
// gives "PFX1|PFX1".
FilaHoja Directa(std::string numero) {
    return {"PFX", std::move(numero), "CARGA"};
}

std::vector<FilaHoja> Repetir(const FilaHoja& fila, int veces) {
    return std::vector<FilaHoja>(static_cast<std::size_t>(veces), fila);
}

std::vector<FilaHoja> Unir(std::initializer_list<std::vector<FilaHoja>> partes) {
    std::vector<FilaHoja> todo;
    for (const auto& p : partes)
        todo.insert(todo.end(), p.begin(), p.end());
    return todo;
}

TEST(LeerManifiesto, FilaCompletaEnElOrdenDeLasColumnas) {
    auto hoja = Hoja({{"045", "123-4567 8901", "ROPA"}});
    FilasEnMemoria lista;
    LeerManifiesto(hoja, lista);
    ASSERT_EQ(lista.filas.size(), 1u);
    const auto& f = lista.filas[0];
    EXPECT_EQ(f.Titulo(), "0451234567 8901");  // only hyphens go
    // Sub-items do not follow the sheet's order: column O comes first, then F, the master, I, K,
    // L, M and N. Indexes start at 0, so the master is 2 and M is 6.
    const std::vector<std::string> esperado{"15@5", "6@5", "0451234567 8901", "9@5", "11@5", "12@5",
                                            "ROPA", "14@5"};
    EXPECT_EQ(prueba::SubItems(f), esperado);
    EXPECT_TRUE(f.Marcada());
}

// Messages name the sheet row a waybill came from: a number can appear on two rows.
TEST(LeerManifiesto, CadaGuiaGuardaLaFilaDeLaHojaDeDondeSeLeyo) {
    // The rows fall on 5 to 9: a direct one, a blank, a consolidated one that is not listed, a
    // house one and a repeat of the first. The first and last have the same number and differ only
    // in their sheet row.
    auto hoja = Hoja(
        {Directa("1"), kBlanca, {"057", "111", "CONSOLIDATION"}, {"NIL", "2", "X"}, Directa("1")});
    FilasEnMemoria lista;
    LeerManifiesto(hoja, lista);
    ASSERT_EQ(Guias(lista), (std::vector<std::string>{"PFX1|PFX1", "2|057111", "PFX1|PFX1"}));
    EXPECT_EQ(lista.filas[0].FilaHoja(), 5u);
    EXPECT_EQ(lista.filas[1].FilaHoja(), 8u);
    EXPECT_EQ(lista.filas[2].FilaHoja(), 9u);
}

// A row whose A is exactly NIL takes the last master seen, and its title is the number alone; any
// other A is joined to the number. A consolidated row only sets the master, so 057 and 111
// followed by NIL and 2 give "2|057111". A direct row replaces that master with itself. Seven
// blank rows end the walk: six before the first waybill leave it on row 11, still read, and seven
// put it on row 12, out of reach.
TEST(LeerManifiesto, ReglasDeLasFilas) {
    struct Caso {
        const char* nombre;
        std::vector<FilaHoja> filas;
        std::vector<std::string> esperado;
    };
    // In the case of loose blanks, the fourth blank falls on row 11 and the waybill on row 12 is
    // not reached: consolidated rows in between do not restart the count, while an appended
    // waybill does. A D with only hyphens is neither a waybill nor a blank. Trimming leaves a hard
    // space or an en dash in place, so both stay part of the number.
    const Caso casos[] = {
        {"hoja vacia", {}, {}},
        {"primera guia en la fila 11", Unir({Repetir(kBlanca, 6), {Directa("1")}}), {"PFX1|PFX1"}},
        {"primera guia en la fila 12 no se alcanza",
         Unir({Repetir(kBlanca, 7), {Directa("1")}}),
         {}},
        {"seis blancas entre dos guias",
         Unir({{Directa("1")}, Repetir(kBlanca, 6), {Directa("2")}}),
         {"PFX1|PFX1", "PFX2|PFX2"}},
        {"siete blancas entre dos guias",
         Unir({{Directa("1")}, Repetir(kBlanca, 7), {Directa("2")}}),
         {"PFX1|PFX1"}},
        {"blancas sueltas entre consolidados se suman",
         {kBlanca,
          {"", "9", "CONSOLIDATED"},
          kBlanca,
          {"", "8", "CONSOLIDATED"},
          kBlanca,
          {"", "7", "CONSOLIDATED"},
          kBlanca,
          {"NIL", "1", "X"}},
         {}},
        {"una guia pone la cuenta en cero",
         Unir({{kBlanca,
                {"", "9", "CONSOLIDATED"},
                kBlanca,
                {"", "8", "CONSOLIDATED"},
                kBlanca,
                {"", "7", "CONSOLIDATED"},
                Directa("5")},
               Repetir(kBlanca, 6),
               {Directa("6")}}),
         {"PFX5|PFX5", "PFX6|PFX6"}},
        {"solo guiones corta una racha de blancas",
         Unir({{Directa("1")}, Repetir(kBlanca, 6), {{"", "--", ""}, Directa("2")}}),
         {"PFX1|PFX1", "PFX2|PFX2"}},
        {"solo guiones no agrega ni cuenta",
         Unir({{Directa("1"), {"", " - - ", ""}}, Repetir(kBlanca, 6), {Directa("2")}}),
         {"PFX1|PFX1", "PFX2|PFX2"}},
        {"guiones borrados y extremos recortados",
         {{"", " 12-34 - 56\t", "X"},
          {"",
           "12\xE2\x80\x93"
           "34",
           "X"}},
         {"1234  56|1234  56",
          "12\xE2\x80\x93"
          "34|12\xE2\x80\x93"
          "34"}},
        {"espacio duro es un numero", {{"AB", "\xC2\xA0", "X"}}, {"AB\xC2\xA0|AB\xC2\xA0"}},
        {"casa antes de todo master vacio", {{"NIL", "1", "X"}}, {"1|"}},
        {"casa toma el consolidado",
         {{"057", "111", "CONSOLIDATION CARGO"}, {"NIL", "2", "X"}, {"NIL", "3", "X"}},
         {"2|057111", "3|057111"}},
        {"casa tras directa toma la directa",
         {Directa("1"), {"NIL", "2", "X"}},
         {"PFX1|PFX1", "2|PFX1"}},
        {"consolidado con NIL", {{"NIL", "5", "CONSOLIDATED"}, {"NIL", "6", "X"}}, {"6|NIL5"}},
        {"consolidado reemplazado por directa",
         {{"A", "5", "CONSOLIDATED"}, {"B", "6", "X"}, {"NIL", "7", "X"}},
         {"B6|B6", "7|B6"}},
        {"otro consolidado reemplaza",
         {{"A", "5", "CONSOLIDATED"}, {"C", "9", "xCONSOLIDATEDx"}, {"NIL", "7", "X"}},
         {"7|C9"}},
        {"mayusculas importan en el consolidado",
         {{"A", "5", "Consolidated"}, {"NIL", "7", "X"}},
         {"A5|A5", "7|A5"}},
        {"variantes de NIL son prefijos",
         {{"nil", "1", "X"}, {"Nil", "2", "X"}, {"NIL ", "3", "X"}, {" NIL", "4", "X"}},
         {"nil1|nil1", "Nil2|Nil2", "NIL 3|NIL 3", " NIL4| NIL4"}},
        {"columna A vacia directa con numero limpio", {{"", "-77-", "X"}}, {"77|77"}},
        {"numero repetido dos filas", {Directa("1"), Directa("1")}, {"PFX1|PFX1", "PFX1|PFX1"}},
    };
    for (const auto& c : casos) {
        auto hoja = Hoja(c.filas);
        FilasEnMemoria lista;
        LeerManifiesto(hoja, lista);
        EXPECT_EQ(Guias(lista), c.esperado) << c.nombre;
    }
}

TEST(LeerManifiesto, FilasUnoACuatroNoSeLeen) {
    auto hoja = Hoja({Directa("1")});
    for (std::int32_t fila = 1; fila <= 4; ++fila) {
        for (std::int32_t columna = 1; columna <= 20; ++columna)
            hoja.PonerError(fila, columna);
    }
    FilasEnMemoria lista;
    LeerManifiesto(hoja, lista);
    EXPECT_EQ(lista.filas.size(), 1u);
    for (const auto& [fila, columna] : hoja.Lecturas()) {
        EXPECT_GE(fila, 5);
        EXPECT_TRUE(columna == 1 || columna == 4 || columna == 6 ||
                    (columna >= 9 && columna <= 15 && columna != 10))
            << columna;
    }
}

// Seven blank rows end the manifest: the walk asks for no row below D11, and looks no cell up
// in the rows it passes to learn that D5 to D11 are blank.
TEST(LeerManifiesto, HojaVaciaNoPasaDeD11) {
    HojaEnMemoria vacia;
    FilasEnMemoria lista;
    LeerManifiesto(vacia, lista);
    EXPECT_TRUE(vacia.Lecturas().empty());

    HojaEnMemoria abajo;
    for (std::int32_t fila = 12; fila <= 14; ++fila)
        abajo.Poner(fila, 4, "1");
    LeerManifiesto(abajo, lista);
    EXPECT_TRUE(lista.filas.empty());
    // The sheet hands over row 12 as its first row with content, and from that number alone the
    // walk learns that the seven rows before it are blank.
    EXPECT_EQ(abajo.Dadas(), (std::vector<std::int32_t>{12}));
    EXPECT_TRUE(abajo.Lecturas().empty());
}

// The walk reads D5 to D11 of a blank sheet: with cells in them, it looks up D in each and
// nothing more.
TEST(LeerManifiesto, HojaEnBlancoLeeDeD5aD11) {
    // A lone space in D counts as blank after trimming, so these rows exist and still add to the
    // count.
    HojaEnMemoria hoja;
    for (std::int32_t fila = 1; fila <= 20; ++fila)
        hoja.Poner(fila, 4, " ");
    FilasEnMemoria lista;
    LeerManifiesto(hoja, lista);
    std::vector<std::pair<std::int32_t, std::int32_t>> esperado;
    for (std::int32_t fila = 5; fila <= 11; ++fila)
        esperado.emplace_back(fila, 4);
    EXPECT_EQ(hoja.Lecturas(), esperado);
    EXPECT_EQ(hoja.Dadas().back(), 11);
}

TEST(LeerManifiesto, UnErrorTerminaElRecorridoYConservaLoAgregado) {
    struct Caso {
        std::int32_t columna;
        std::size_t filas;           // rows in the list afterwards
        std::size_t subItemsUltima;  // sub-items of the last one
        bool ultimaMarcada;
    };
    const Caso casos[] = {
        {4, 1, 8, true},  {1, 1, 8, true},  {13, 1, 8, true},  {15, 2, 0, false},
        {6, 2, 1, false}, {9, 2, 3, false}, {14, 2, 7, false},
    };
    for (const auto& c : casos) {
        auto hoja = Hoja({Directa("1"), Directa("2"), Directa("3")});
        // Row 6 is the second waybill, so one complete row always precedes the failure.
        hoja.PonerError(6, c.columna);
        FilasEnMemoria lista;
        EXPECT_THROW(LeerManifiesto(hoja, lista), Error) << c.columna;
        ASSERT_EQ(lista.filas.size(), c.filas) << c.columna;
        EXPECT_EQ(lista.filas.back().CantidadSubItems(), static_cast<int>(c.subItemsUltima))
            << c.columna;
        EXPECT_EQ(lista.filas.back().Marcada(), c.ultimaMarcada) << c.columna;
        if (c.filas == 2) {
            EXPECT_EQ(lista.filas.back().Titulo(), "PFX2");
        }
    }
}

TEST(LeerManifiesto, ErrorEnLaFilaQueSigueAUnaBlancaTambienCorta) {
    auto hoja = Hoja({Directa("1"), kBlanca, Directa("2")});
    // The error is in D, the cell that decides whether a row is blank; it must not be taken for
    // one more blank.
    hoja.PonerError(7, 4);
    FilasEnMemoria lista;
    EXPECT_THROW(LeerManifiesto(hoja, lista), Error);
    EXPECT_EQ(lista.filas.size(), 1u);
}

TEST(LeerManifiesto, TextosLargosEnteros) {
    const std::string largo(100000, 'x');
    auto hoja = Hoja({{"", "1", largo}});
    FilasEnMemoria lista;
    LeerManifiesto(hoja, lista);
    ASSERT_EQ(lista.filas.size(), 1u);
    // Sub-item 6 is column M, which has to arrive with its 100000 characters uncut.
    EXPECT_EQ(lista.filas[0].SubItem(6), largo);
}

}  // namespace
}  // namespace manifiesto
