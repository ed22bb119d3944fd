/*
 * Tests the change to capitals, first as the plain function MayusculasPorCaracter and then through
 * ValidadorMayusculas in an edit box. The rule behind the cases is that each character maps to one
 * of the same length or stays as it is, so the text never grows and the length limit of the flight
 * box counts what was typed.
 */
#include <gtest/gtest.h>

#include <ostream>

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>

#include "app-qt/mayusculas.h"
#include "entorno_ventana.h"

namespace manifiesto {
namespace {

struct CasoMayusculas {
    const char* entrada;
    const char* esperado;
};

// GoogleTest finds this by its name and parameter type and uses it to show the case when a test
// fails, instead of the raw bytes of the struct.
void PrintTo(const CasoMayusculas& c, std::ostream* salida) {
    *salida << '"' << c.entrada << '"';
}

class MayusculasPorCaracterTest : public testing::TestWithParam<CasoMayusculas> {};

TEST_P(MayusculasPorCaracterTest, MapeaCadaCaracterSinCambiarLaLongitud) {
    const QString entrada = QString::fromUtf8(GetParam().entrada);
    const QString resultado = MayusculasPorCaracter(entrada);
    EXPECT_EQ(resultado, QString::fromUtf8(GetParam().esperado));
    EXPECT_EQ(resultado.size(), entrada.size());
}

INSTANTIATE_TEST_SUITE_P(Casos, MayusculasPorCaracterTest,
                         testing::Values(CasoMayusculas{"", ""}, CasoMayusculas{"cl scl", "CL SCL"},
                                         CasoMayusculas{"ñandú çà", "ÑANDÚ ÇÀ"},
                                         // Full case mapping would make "SS" and grow the text.
                                         CasoMayusculas{"straße", "STRAßE"},
                                         CasoMayusculas{"ﬁn", "ﬁN"},
                                         CasoMayusculas{"ab12-x/\t", "AB12-X/\t"},
                                         // A pair of surrogates is one character and stays a pair.
                                         CasoMayusculas{"𐐨a", "𐐀A"}));

TEST(CajaMayusculasTest, TextoEscritoPegadoYPuestoPorElProgramaQuedaEnMayusculas) {
    QLineEdit caja;
    ValidadorMayusculas validador;
    caja.setValidator(&validador);

    caja.setText(QStringLiteral("uy mvd"));
    EXPECT_EQ(caja.text(), QStringLiteral("UY MVD"));

    caja.clear();
    // The keys are sent in lower case, so the capitals come from the box.
    QTest::keyClicks(&caja, "ua1234b");
    EXPECT_EQ(caja.text(), QStringLiteral("UA1234B"));

    QApplication::clipboard()->setText(QString::fromUtf8(" niño"));
    // The paste lands at the cursor, which typing left at the end, and the leading space of the
    // clipboard text is kept.
    caja.paste();
    EXPECT_EQ(caja.text(), QString::fromUtf8("UA1234B NIÑO"));
}

TEST(CajaMayusculasTest, VueloAdmiteVeinticincoCaracteresAunConLetrasQueCrecerian) {
    prueba::EntornoVentana entorno;
    TfrmPrincipal& ventana = entorno.Crear();

    ventana.txtVuelo->setText(QString::fromUtf8("ßßßßßßßßßßßßßßßßßßßßßßßßßßß"));
    // Were each letter turned into "SS", fewer than twenty-five of them would fit.
    EXPECT_EQ(ventana.txtVuelo->text(), QString::fromUtf8("ßßßßßßßßßßßßßßßßßßßßßßßßß"));

    ventana.txtVuelo->clear();
    // Thirty characters are typed; the first twenty-five, up to "Y", stay and the rest are
    // dropped.
    QTest::keyClicks(ventana.txtVuelo, "abcdefghijklmnopqrstuvwxyz0123");
    EXPECT_EQ(ventana.txtVuelo->text(), QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXY"));

    ventana.lugar->setText(QStringLiteral("ar eze"));
    EXPECT_EQ(ventana.lugar->text(), QStringLiteral("AR EZE"));
}

}  // namespace
}  // namespace manifiesto
