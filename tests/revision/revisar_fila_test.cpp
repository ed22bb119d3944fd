/*
 * Checks the warnings and the summable amounts that RevisarFila draws from one row on its own,
 * without comparing it with other rows. Each table case builds a row, passes its view with a
 * decimal separator and compares the whole list of warnings, so kind, wording and order all count.
 * Most rows start from one that passes every check and alter little, which ties a warning to the
 * altered text. A second test covers what the totals take from the same result: the amounts in
 * thousandths, whether they may be summed, and the key.
 */
#include "revision/revisar_fila.h"

#include <gtest/gtest.h>

#include "revision/filas_prueba.h"

namespace manifiesto {
namespace {

using prueba::FilaCon;
using prueba::FilaPrueba;
using prueba::FilaSana;
using T = TipoAviso;

struct CasoFila {
    const char* nombre;
    FilaPrueba fila;
    // Decides whether a comma is a decimal mark: "2,5" reads as 2.5 with "," and is unreadable
    // with ".".
    const char* separador;
    std::vector<Aviso> avisos;
};

// FilaSana copies the number into the Master, so the Master is overwritten afterwards to get a row
// whose two numbers differ in form or in value.
FilaPrueba Guia(std::string numero, std::string master) {
    FilaPrueba fila = FilaSana(std::move(numero));
    fila.subItems[kSubItemMaster] = std::move(master);
    return fila;
}

// Takes the sub-items exactly as given, so the row may hold fewer than the eight of a sound one.
FilaPrueba Corta(std::string numero, std::vector<std::string> subItems) {
    return {std::move(numero), std::move(subItems), true};
}

// Only the start of the message; the case appends the amount as it would be sent.
const char* const kCifras = "Bultos no cabe en el campo de la suite (18 cifras): se enviará ";

// Where number and Master match once normalized, a wrong digit is reported once, for the number;
// where they differ both are checked, as the two digit warnings of fila_corta show. Blank Bultos
// or Kilos count as zero and give NoPositivo with a wording of their own. The sign is judged on
// the rounded amount: 0,0004 becomes 0.000 and is warned about. One amount can give two warnings:
// -0.5 is neither whole nor positive, and they come in that order.
const CasoFila kFilas[] = {
    {"sana", FilaSana(), ".", {}},
    // 1234567 = 7 * 176366 + 5: the serial must end in 5.
    {"guia_directa_mal",
     Guia("04512345674", "04512345674"),
     ".",
     {{T::DigitoControlGuia,
       "Dígito de control incorrecto en la guía: debería terminar en 5, no en 4"}}},
    {"master_igual_tras_normalizar",
     Guia("045-1234 5674", "04512345674"),
     ".",
     {{T::DigitoControlGuia,
       "Dígito de control incorrecto en la guía: debería terminar en 5, no en 4"}}},
    // 1234568 = 7 * 176366 + 6.
    {"hija_con_master_mal",
     Guia("SCL000871", "04512345684"),
     ".",
     {{T::DigitoControlMaster,
       "Dígito de control incorrecto en el Master: debería terminar en 6, no en 4"}}},
    {"hija_de_master_nil", Guia("SCL000871", "NIL12345674"), ".", {}},
    {"hija_sin_master", Guia("9876 5432", ""), ".", {}},
    {"sin_numero", Guia(" ", ""), ".", {{T::GuiaVacia, "Falta el número de guía"}}},
    {"textos_vacios",
     [] {
         // Spaces, tabs and line breaks count as a missing text just as an empty one does; each of
         // the three columns gets a different kind.
         FilaPrueba fila = FilaCon(kSubItemConsignatario, " \t");
         fila.subItems[kSubItemDescripcion] = "";
         fila.subItems[kSubItemEmbarcador] = "\r\n";
         return fila;
     }(),
     ".",
     {{T::ConsignatarioVacio, "Falta el consignatario"},
      {T::DescripcionVacia, "Falta la descripción"},
      {T::EmbarcadorVacio, "Falta el embarcador"}}},
    {"texto_con_no_break_space", FilaCon(kSubItemEmbarcador, "\xC2\xA0"), ".", {}},
    {"bultos_con_decimales",
     FilaCon(kSubItemBultos, "12.5"),
     ".",
     {{T::BultosNoEntero, "Bultos no es un número entero: se enviará 12.500"}}},
    {"bultos_con_coma_regional",
     FilaCon(kSubItemBultos, "2,5"),
     ",",
     {{T::BultosNoEntero, "Bultos no es un número entero: se enviará 2.500"}}},
    {"bultos_con_coma_no_regional",
     FilaCon(kSubItemBultos, "2,5"),
     ".",
     {{T::BultosIlegible, "Bultos no es un número: «2,5»"}}},
    {"bultos_entero_con_coma", FilaCon(kSubItemBultos, "3,0"), ",", {}},
    {"bultos_cero",
     FilaCon(kSubItemBultos, "0"),
     ".",
     {{T::BultosNoPositivo, "Bultos no es positivo: se enviará 0.000"}}},
    {"bultos_vacio",
     FilaCon(kSubItemBultos, " "),
     ".",
     {{T::BultosNoPositivo, "Faltan los bultos"}}},
    {"bultos_negativo",
     FilaCon(kSubItemBultos, "-2"),
     ".",
     {{T::BultosNoPositivo, "Bultos no es positivo: se enviará -2.000"}}},
    {"bultos_negativo_y_partido",
     FilaCon(kSubItemBultos, "-0.5"),
     ".",
     {{T::BultosNoEntero, "Bultos no es un número entero: se enviará -0.500"},
      {T::BultosNoPositivo, "Bultos no es positivo: se enviará -0.500"}}},
    {"bultos_enormes",
     FilaCon(kSubItemBultos, "1e20"),
     ".",
     {{T::BultosFueraDeCampo, std::string(kCifras) + "100000000000000000000.000"}}},
    {"kilos_que_se_redondean_a_cero",
     FilaCon(kSubItemKilos, "0,0004"),
     ",",
     {{T::KilosNoPositivo, "Kilos no es positivo: se enviará 0.000"}}},
    {"kilos_vacios", FilaCon(kSubItemKilos, ""), ".", {{T::KilosNoPositivo, "Faltan los kilos"}}},
    {"kilos_ilegibles_con_salto",
     FilaCon(kSubItemKilos, "12\nkg"),
     ".",
     {{T::KilosIlegible, "Kilos no es un número: «12 kg»"}}},
    {"kilos_con_decimales_no_son_aviso", FilaCon(kSubItemKilos, "0,75"), ",", {}},
    {"kilos_en_el_limite_del_campo", FilaCon(kSubItemKilos, "999999999999999"), ".", {}},
    {"kilos_pasado_el_limite",
     FilaCon(kSubItemKilos, "5e15"),
     ".",
     {{T::KilosFueraDeCampo,
       "Kilos no cabe en el campo de la suite (18 cifras): se enviará 5000000000000000.000"}}},
    {"kilos_en_exponente",
     FilaCon(kSubItemKilos, "1e40"),
     ".",
     {{T::KilosFueraDeCampo,
       "Kilos no cabe en el campo de la suite (18 cifras): se enviará 1.000000E+0040"}}},
    {"kilos_infinitos",
     FilaCon(kSubItemKilos, "1e999"),
     ".",
     {{T::KilosFueraDeCampo,
       "Kilos no cabe en el campo de la suite (18 cifras): se enviará +Inf"}}},
    // A short row is the warning itself; its number is still checked.
    {"fila_corta",
     Corta("04512345674", {"CL", "SCL", "04512345684", "", ""}),
     ".",
     {{T::DigitoControlGuia,
       "Dígito de control incorrecto en la guía: debería terminar en 5, no en 4"},
      {T::DigitoControlMaster,
       "Dígito de control incorrecto en el Master: debería terminar en 6, no en 4"},
      {T::FilaIncompleta,
       "Fila incompleta: la lectura del libro se interrumpió en ella; "
       "desmárquela o vuelva a leer el libro"}}},
    {"fila_sin_subitems",
     Corta("SCL000871", {}),
     ".",
     {{T::FilaIncompleta,
       "Fila incompleta: la lectura del libro se interrumpió en ella; "
       "desmárquela o vuelva a leer el libro"}}},
    {"subitems_de_mas_no_cuentan",
     [] {
         FilaPrueba fila = FilaSana();
         // A ninth, empty sub-item after the eight of a sound row; it must not be taken for a
         // missing text.
         fila.subItems.push_back("");
         return fila;
     }(),
     ".",
     {}},
};

TEST(RevisarFila, AvisosDeUnaFila) {
    for (const auto& caso : kFilas) {
        const RevisionFila revision = RevisarFila(caso.fila.Vista(), caso.separador);
        EXPECT_EQ(revision.avisos, caso.avisos) << caso.nombre;
    }
}

TEST(RevisarFila, NumerosParaLosTotales) {
    const RevisionFila sana = RevisarFila(FilaCon(kSubItemKilos, "345,5").Vista(), ",");
    EXPECT_TRUE(sana.bultosSumable && sana.kilosSumable);
    EXPECT_EQ(sana.bultos, 12'000);
    EXPECT_EQ(sana.kilos, 345'500);
    EXPECT_EQ(sana.clave, "04512345675");

    FilaPrueba dudosa = FilaCon(kSubItemBultos, "doce");
    dudosa.subItems[kSubItemKilos] = "1e40";
    // "doce" is unreadable and 1e40 lies outside the field: two different states, and both keep
    // the amount out of the totals.
    const RevisionFila revision = RevisarFila(dudosa.Vista(), ",");
    EXPECT_FALSE(revision.bultosSumable);
    EXPECT_FALSE(revision.kilosSumable);

    // A short row's missing Bultos and Kilos are empty texts: zero, summed.
    const RevisionFila corta = RevisarFila(Corta("1", {"CL", "SCL", "1", "X", "7"}).Vista(), ".");
    EXPECT_TRUE(corta.bultosSumable && corta.kilosSumable);
    // The fifth sub-item is Bultos, so "7" gives 7'000 thousandths; the row ends before Kilos,
    // which therefore counts as 0.
    EXPECT_EQ(corta.bultos, 7'000);
    EXPECT_EQ(corta.kilos, 0);
}

}  // namespace
}  // namespace manifiesto
