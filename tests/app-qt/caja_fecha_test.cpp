/*
 * Checks the date box through its text, focus and signals: how it fits a given text into day,
 * month and year, which keys it takes, and what leaving it or pressing Escape does. The first
 * tests use a box alone; those of CajaFechaSalidaTest need real focus changes, so their fixture
 * shows an active window with a second box and counts the EntradaInvalida signals in rechazos.
 */
#include <gtest/gtest.h>

#include <ostream>

#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include "app-qt/caja_fecha.h"
#include "entorno_ventana.h"

namespace manifiesto {
namespace {

// Blanks in texto count: the parts are padded on the left to 2, 2 and 4 characters.
struct CasoEncaje {
    char separador;
    const char* puesto;
    const char* texto;
};

// GoogleTest finds this by argument-dependent lookup and names a failing case by its input instead
// of dumping the struct's bytes.
void PrintTo(const CasoEncaje& c, std::ostream* salida) {
    *salida << '"' << c.puesto << '"';
}

class CajaFechaEncajeTest : public testing::TestWithParam<CasoEncaje> {};

TEST_P(CajaFechaEncajeTest, EncajaCadaParteDesdeLaDerecha) {
    CajaFecha caja(QChar(GetParam().separador));
    caja.PonerTexto(QString::fromUtf8(GetParam().puesto));
    EXPECT_EQ(caja.Texto(), QString::fromUtf8(GetParam().texto));
}

// Each part keeps its last characters: "2026" alone is a day part and leaves "26". In "1/2/3/4"
// the fourth part is dropped.
INSTANTIATE_TEST_SUITE_P(
    Casos, CajaFechaEncajeTest,
    testing::Values(
        CasoEncaje{'/', "05/03/2026", "05/03/2026"}, CasoEncaje{'/', "5/3/2026", " 5/ 3/2026"},
        // A longer part loses its leading characters.
        CasoEncaje{'/', "123/0004/120266", "23/04/0266"}, CasoEncaje{'/', "5/3/26", " 5/ 3/  26"},
        CasoEncaje{'/', "", "  /  /    "}, CasoEncaje{'/', "2026", "26/  /    "},
        CasoEncaje{'.', "05.03.2026", "05.03.2026"}, CasoEncaje{'-', "5-3-2026", " 5- 3-2026"},
        // A separator that Qt reads as a mask command stays a literal.
        CasoEncaje{'#', "5#3#2026", " 5# 3#2026"},
        // The regional separator is the only one: all of it is the day part.
        CasoEncaje{'.', "05/03/2026", "26.  .    "}, CasoEncaje{'/', "1/2/3/4", " 1/ 2/   3"}));

TEST(CajaFechaTest, MientrasSeEditaUnaPosicionVaciaMuestraGuionBajo) {
    CajaFecha caja(u'/');
    caja.PonerTexto(QStringLiteral("5/3/2026"));
    // displayText shows the empty positions as underscores where Texto gives blanks. The length of
    // 10 is 2 + 2 + 4 digits and two separators.
    EXPECT_EQ(caja.displayText(), QStringLiteral("_5/_3/2026"));
    EXPECT_EQ(caja.maxLength(), 10);
}

TEST(CajaFechaTest, SoloAceptaDigitosYSaltaLosSeparadores) {
    CajaFecha caja(u'/');
    caja.PonerTexto(QString());
    caja.setCursorPosition(0);
    // The letters are ignored; "12" fills the day, and the next digit lands in the month with no
    // separator typed.
    QTest::keyClicks(&caja, "1a2");
    QTest::keyClicks(&caja, "0b3/2026");
    EXPECT_EQ(caja.Texto(), QStringLiteral("12/03/2026"));
}

// A window with the date box and another box to leave it for.
class CajaFechaSalidaTest : public testing::Test {
  protected:
    void SetUp() override {
        auto* disposicion = new QVBoxLayout(&ventana);
        caja = new CajaFecha(u'/', &ventana);
        otra = new QLineEdit(&ventana);
        disposicion->addWidget(caja);
        disposicion->addWidget(otra);
        QObject::connect(caja, &CajaFecha::EntradaInvalida, [this] { ++rechazos; });
        // Set before the box gets the focus, so this is the text that Escape goes back to.
        caja->PonerTexto(QStringLiteral("05/03/2026"));
        ventana.show();
        ventana.activateWindow();
        // A widget has keyboard focus only in an active window; a failure here ends the test
        // before its body runs.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&ventana));
        caja->setFocus();
        ASSERT_TRUE(prueba::EsperarQue([this] { return caja->hasFocus(); }));
    }

    void Salir() {
        QTest::keyClick(caja, Qt::Key_Tab);
        // Gives events queued by the focus change time to run, so that a test expecting no
        // rejection doesn't look too early.
        QTest::qWait(20);
    }

    QWidget ventana;
    CajaFecha* caja = nullptr;
    QLineEdit* otra = nullptr;
    int rechazos = 0;
};

TEST_F(CajaFechaSalidaTest, SalirConUnDigitoDelAnioBorradoInformaYVuelveALaCaja) {
    // Position 10 is the end of the text, so Backspace blanks the last digit of the year, at
    // position 9.
    caja->setCursorPosition(10);
    QTest::keyClick(caja, Qt::Key_Backspace);
    EXPECT_EQ(caja->Texto(), QStringLiteral("05/03/202 "));

    Salir();

    ASSERT_TRUE(prueba::EsperarQue([this] { return rechazos > 0; }));
    // Exactly one: bringing the focus back must not raise a second rejection.
    EXPECT_EQ(rechazos, 1);
    EXPECT_TRUE(caja->hasFocus());
    EXPECT_EQ(caja->cursorPosition(), 9);

    // Escape puts back the text the box had when it first got the focus.
    QTest::keyClick(caja, Qt::Key_Escape);
    EXPECT_EQ(caja->Texto(), QStringLiteral("05/03/2026"));
    EXPECT_FALSE(caja->Cambiada());
    Salir();
    EXPECT_TRUE(otra->hasFocus());
    EXPECT_EQ(rechazos, 1);
}

TEST_F(CajaFechaSalidaTest, EscapeDevuelveLaFechaDeCadaVisitaNoLaDelArranque) {
    // First visit: another date typed over the start-up one, then Tab.
    caja->setCursorPosition(0);
    QTest::keyClicks(caja, "15012024");
    EXPECT_EQ(caja->Texto(), QStringLiteral("15/01/2024"));
    Salir();
    ASSERT_TRUE(otra->hasFocus());
    // Second visit with nothing changed: Escape leaves the typed date.
    QTest::keyClick(otra, Qt::Key_Backtab);
    ASSERT_TRUE(prueba::EsperarQue([this] { return caja->hasFocus(); }));
    // If Escape kept the start-up text, this would bring back 05/03/2026.
    QTest::keyClick(caja, Qt::Key_Escape);
    EXPECT_EQ(caja->Texto(), QStringLiteral("15/01/2024"));
    Salir();
    // Third visit, one digit changed: Escape brings back the typed date.
    QTest::keyClick(otra, Qt::Key_Backtab);
    ASSERT_TRUE(prueba::EsperarQue([this] { return caja->hasFocus(); }));
    caja->setCursorPosition(0);
    QTest::keyClicks(caja, "2");
    EXPECT_EQ(caja->Texto(), QStringLiteral("25/01/2024"));
    QTest::keyClick(caja, Qt::Key_Escape);
    EXPECT_EQ(caja->Texto(), QStringLiteral("15/01/2024"));
    EXPECT_EQ(rechazos, 0);
}

TEST_F(CajaFechaSalidaTest, DiaYMesEnBlancoNoSonError) {
    caja->setSelection(0, 2);
    QTest::keyClick(caja, Qt::Key_Delete);
    EXPECT_EQ(caja->Texto(), QStringLiteral("  /03/2026"));
    Salir();
    EXPECT_TRUE(otra->hasFocus());
    EXPECT_EQ(rechazos, 0);
}

TEST_F(CajaFechaSalidaTest, SalirSinCambiosNoEsErrorAunqueElAnioEsteIncompleto) {
    // The same short year that is refused after an edit passes here, because the program put it
    // there and no key changed it.
    caja->PonerTexto(QStringLiteral("5/3/26"));
    Salir();
    EXPECT_TRUE(otra->hasFocus());
    EXPECT_EQ(rechazos, 0);
}

TEST_F(CajaFechaSalidaTest, EscapeDevuelveTambienLasPosicionesEnBlancoDelAnio) {
    caja->PonerTexto(QStringLiteral("5/3/26"));
    caja->setCursorPosition(0);
    // The digit fills the blank before the 5, turning " 5" into "15" without moving the rest.
    QTest::keyClicks(caja, "1");
    EXPECT_EQ(caja->Texto(), QStringLiteral("15/ 3/  26"));
    QTest::keyClick(caja, Qt::Key_Escape);
    EXPECT_EQ(caja->Texto(), QStringLiteral(" 5/ 3/  26"));
}

TEST_F(CajaFechaSalidaTest, EscapeSinCambiosNoLoConsumeLaCaja) {
    // Sent by hand so that its accepted flag can be read afterwards. A key event starts out
    // accepted, so false means that it was ignored and can reach a parent widget.
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(caja, &escape);
    EXPECT_FALSE(escape.isAccepted());
    EXPECT_EQ(caja->Texto(), QStringLiteral("05/03/2026"));
}

}  // namespace
}  // namespace manifiesto
