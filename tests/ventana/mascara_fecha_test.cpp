#include "ventana/mascara_fecha.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace manifiesto {
namespace {

struct CasoEncaje {
    const char* separador;
    const char* puesto;
    const char* texto;
};

void PrintTo(const CasoEncaje& c, std::ostream* salida) {
    *salida << '"' << c.puesto << '"';
}

class EncajeTest : public testing::TestWithParam<CasoEncaje> {};

TEST_P(EncajeTest, CadaParteSeEncajaDesdeLaDerecha) {
    MascaraFecha mascara(GetParam().separador);
    mascara.PonerTexto(GetParam().puesto);
    EXPECT_EQ(mascara.Texto(), GetParam().texto);
    EXPECT_FALSE(mascara.Cambiada());
}

INSTANTIATE_TEST_SUITE_P(
    Casos, EncajeTest,
    testing::Values(
        CasoEncaje{"/", "05/03/2026", "05/03/2026"}, CasoEncaje{"/", "5/3/2026", " 5/ 3/2026"},
        // A longer part loses its leading characters; a shorter gets blanks.
        CasoEncaje{"/", "123/0004/120266", "23/04/0266"}, CasoEncaje{"/", "5/3/26", " 5/ 3/  26"},
        CasoEncaje{"/", "", "  /  /    "}, CasoEncaje{"/", "2026", "26/  /    "},
        CasoEncaje{".", "05.03.2026", "05.03.2026"},
        // Only the regional separator splits: all of it is the day part.
        CasoEncaje{".", "05/03/2026", "26.  .    "}, CasoEncaje{"/", "1/2/3/4", " 1/ 2/   3"},
        // Anything but a digit is a blank, and parts are cut by characters.
        CasoEncaje{"/", "x5/ñ3/2o26", " 5/ 3/2 26"}, CasoEncaje{"", "5/3/2026", " 5/ 3/2026"},
        CasoEncaje{"–", "5–3–2026", " 5– 3–2026"}));

TEST(MascaraFecha, MientrasSeEditaUnBlancoSeMuestraComoGuionBajo) {
    MascaraFecha mascara("/");
    mascara.PonerTexto("5/3/26");
    EXPECT_EQ(mascara.TextoEditado(), "_5/_3/__26");
}

TEST(MascaraFecha, EscribirSoloTomaDigitosYSaltaLosSeparadores) {
    MascaraFecha mascara("/");
    mascara.PonerTexto("");
    for (const char32_t c : std::u32string_view(U"1a20b32026"))
        mascara.Escribir(c);
    EXPECT_EQ(mascara.Texto(), "12/03/2026");
    EXPECT_EQ(mascara.Cursor(), 10);
    EXPECT_FALSE(mascara.Escribir(U'7'));  // no place left
    EXPECT_TRUE(mascara.Cambiada());

    mascara.Retroceso();
    mascara.Retroceso();
    EXPECT_EQ(mascara.Texto(), "12/03/20  ");
    mascara.MoverCursor(6);
    mascara.Retroceso();  // over the separator, onto the month's last digit
    EXPECT_EQ(mascara.Texto(), "12/0 /20  ");
    EXPECT_EQ(mascara.Cursor(), 4);
    mascara.Borrar(0, 3);
    EXPECT_EQ(mascara.Texto(), "  /0 /20  ");
}

TEST(MascaraFecha, SalirTrasUnCambioConElAnioIncompletoSeRechazaEnLaPrimeraPosicionEnBlanco) {
    MascaraFecha mascara("/");
    mascara.PonerTexto("05/03/2026");
    mascara.AlEnfocar();
    mascara.MoverCursor(8);
    mascara.Borrar(8, 8);
    EXPECT_EQ(mascara.AlSalir(), 8);
    // The box takes the focus back: Escape still goes back to the text from before the visit.
    mascara.AlEnfocar();
    EXPECT_TRUE(mascara.Escape());
    EXPECT_EQ(mascara.Texto(), "05/03/2026");
    EXPECT_EQ(mascara.AlSalir(), std::nullopt);
}

TEST(MascaraFecha, DiaYMesEnBlancoYSalirSinCambiosNoSeRechazan) {
    MascaraFecha mascara("/");
    mascara.PonerTexto("5/3/26");
    mascara.AlEnfocar();
    EXPECT_EQ(mascara.AlSalir(), std::nullopt);  // the year is short, but nothing changed
    mascara.AlEnfocar();
    mascara.PonerTexto("05/03/2026");
    mascara.Borrar(0, 5);
    EXPECT_EQ(mascara.Texto(), "  /  /2026");
    EXPECT_EQ(mascara.AlSalir(), std::nullopt);
}

TEST(MascaraFecha, EscapeVuelveAlTextoDeCuandoLaCajaRecibioElFocoEnCadaVisita) {
    MascaraFecha mascara("/");
    mascara.PonerTexto("05/03/2026");  // start-up
    // First visit: the user types another date and leaves.
    mascara.AlEnfocar();
    for (const char32_t c : std::u32string_view(U"15012024"))
        mascara.Escribir(c);
    EXPECT_EQ(mascara.AlSalir(), std::nullopt);
    // Second visit, nothing changed: Escape keeps the typed date.
    mascara.AlEnfocar();
    EXPECT_FALSE(mascara.Escape());
    EXPECT_EQ(mascara.Texto(), "15/01/2024");
    EXPECT_EQ(mascara.AlSalir(), std::nullopt);
    // Third visit, one digit changed: Escape brings back the typed date, not the start-up one.
    mascara.AlEnfocar();
    mascara.MoverCursor(0);
    mascara.Escribir(U'2');
    EXPECT_EQ(mascara.Texto(), "25/01/2024");
    EXPECT_TRUE(mascara.Escape());
    EXPECT_EQ(mascara.Texto(), "15/01/2024");
    EXPECT_FALSE(mascara.Cambiada());
}

TEST(MascaraFecha, LoQueEditaUnaCajaConMascaraPropiaCuentaComoCambio) {
    MascaraFecha mascara(".");
    mascara.PonerTexto("05.03.2026");
    mascara.AlEnfocar();
    mascara.Editada("_5.03.202_");
    EXPECT_EQ(mascara.Texto(), " 5.03.202 ");
    EXPECT_TRUE(mascara.Cambiada());
    EXPECT_EQ(mascara.AlSalir(), 9);
}

}  // namespace
}  // namespace manifiesto
