/*
 * Tests the dialog that edits one row of the list, first alone and then through listaDblClick on
 * the main window. The dialog tests show a real window and send it keys, so they wait for it to
 * become active before looking at the focus. The window tests can give entorno.alMostrarDialogo a
 * function that plays the user: it receives the dialog, reads or changes its boxes and returns the
 * result code. The row in Guias() is then compared with what was typed, and leftover dialogs are
 * counted.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "app-qt/frm_datos.h"
#include "app-qt/modelo_guias.h"
#include "app-qt/vista_guias.h"
#include "entorno_ventana.h"

namespace manifiesto {
namespace {

using prueba::AgregarFilaCompleta;

// The order matters to the callers: it is that of the tab sequence, of the rectangles in the
// layout test and of the row, whose title goes to index 0 and sub-item n to index n + 1. So index
// 3, txtMaster, is sub-item 2.
std::vector<QLineEdit*> Cajas(const TfrmDatos& d) {
    return {d.txtAWD,    d.txtPais,  d.txtCiudad,      d.txtMaster,    d.txtConsignatario,
            d.txtBultos, d.txtKilos, d.txtDescripcion, d.txtEmbarcador};
}

std::vector<QString> Textos(const TfrmDatos& d) {
    std::vector<QString> textos;
    for (const QLineEdit* caja : Cajas(d)) {
        textos.push_back(caja->text());
    }
    return textos;
}

// Counts hidden dialogs too, since topLevelWidgets() lists windows whether or not they are shown.
// A dialog that was closed but not destroyed still adds one.
int CantidadDeDialogos() {
    int cantidad = 0;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        cantidad += qobject_cast<TfrmDatos*>(w) != nullptr ? 1 : 0;
    }
    return cantidad;
}

TEST(TfrmDatosTest, DisposicionTitulosYOrdenDeTabulacion) {
    TfrmDatos d;
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Datos"));
    EXPECT_EQ(d.size(), QSize(391, 270));
    EXPECT_EQ(d.minimumSize(), d.maximumSize());
    EXPECT_EQ(d.font().family(), QStringLiteral("Tahoma"));
    EXPECT_EQ(d.parentWidget(), nullptr);

    const QRect lugares[] = {{101, 13, 164, 21}, {101, 37, 98, 21},   {101, 58, 98, 21},
                             {101, 85, 164, 21}, {101, 109, 280, 21}, {101, 134, 98, 21},
                             {101, 158, 98, 21}, {101, 182, 280, 21}, {101, 206, 280, 21}};
    const auto cajas = Cajas(d);
    for (std::size_t i = 0; i < cajas.size(); ++i) {
        EXPECT_EQ(cajas[i]->geometry(), lugares[i]) << i;
        EXPECT_TRUE(cajas[i]->text().isEmpty());
    }
    EXPECT_EQ(d.btnAceptar->text(), QStringLiteral("Guardar"));
    EXPECT_EQ(d.btnAceptar->geometry(), QRect(308, 237, 75, 25));
    EXPECT_FALSE(d.btnAceptar->isDefault());
    EXPECT_FALSE(d.btnAceptar->autoDefault());

    const std::pair<const char*, QPoint> etiquetas[] = {
        {"AWD:", {16, 16}},    {"Pais:", {16, 40}},           {"Ciudad:", {16, 64}},
        {"Master:", {16, 88}}, {"Consignatario:", {16, 112}}, {"Bultos:", {16, 137}},
        {"Kilos:", {16, 161}}, {"Descripción:", {16, 185}},   {"Embarcador:", {16, 209}}};
    const auto hallados = d.findChildren<QLabel*>();
    for (const auto& [texto, punto] : etiquetas) {
        // The labels are found by their text among the children, so a changed caption fails at the
        // ASSERT, before the end iterator would be dereferenced.
        const auto it = std::find_if(hallados.begin(), hallados.end(), [&](QLabel* l) {
            return l->text() == QString::fromUtf8(texto);
        });
        ASSERT_NE(it, hallados.end()) << texto;
        EXPECT_EQ((*it)->pos(), punto) << texto;
    }

    d.show();
    d.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
    EXPECT_TRUE(d.txtAWD->hasFocus());
    // Focus starts in the first box, so the expected sequence begins at the second one, passes the
    // button and wraps round to the first.
    std::vector<QWidget*> orden(cajas.begin() + 1, cajas.end());
    orden.push_back(d.btnAceptar);
    orden.push_back(d.txtAWD);
    for (QWidget* siguiente : orden) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), siguiente) << siguiente->objectName().toStdString();
    }
}

// As the Win32 dialog: it opens in the first box with its text selected, so typing replaces it.
TEST(TfrmDatosTest, AlAbrirElTextoDeLaPrimeraCajaQuedaSeleccionado) {
    TfrmDatos d;
    d.txtAWD->setText(QStringLiteral("04512345675"));
    d.txtPais->setText(QStringLiteral("CL"));
    d.show();
    d.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
    EXPECT_TRUE(d.txtAWD->hasFocus());
    EXPECT_EQ(d.txtAWD->selectedText(), QStringLiteral("04512345675"));
    QTest::keyClicks(d.txtAWD, "1");
    EXPECT_EQ(d.txtAWD->text(), QStringLiteral("1"));
}

TEST(TfrmDatosTest, EnterYEscapeEnUnaCajaNoCierranGuardarYCerrarSi) {
    TfrmDatos d;
    d.show();
    d.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
    // The box turns letters to upper case as they are typed, not when the row is saved.
    QTest::keyClicks(d.txtKilos, "doce");
    EXPECT_EQ(d.txtKilos->text(), QStringLiteral("DOCE"));
    QTest::keyClick(d.txtKilos, Qt::Key_Return);
    QTest::keyClick(d.txtKilos, Qt::Key_Enter);
    QTest::keyClick(d.txtKilos, Qt::Key_Escape);
    EXPECT_TRUE(d.isVisible());

    // Enter presses "Guardar" while it has the focus.
    d.btnAceptar->setFocus();
    ASSERT_TRUE(prueba::EsperarQue([&] { return d.btnAceptar->hasFocus(); }));
    QTest::keyClick(d.btnAceptar, Qt::Key_Return);
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(d.result(), QDialog::Accepted);

    // Closing from the title bar (Alt+F4, the system menu) gives Cancel.
    d.show();
    // The dialog has to be visible again, because QDialog turns a close into a reject only while
    // it is shown; otherwise the Accepted of the previous step would remain as the result.
    d.close();
    EXPECT_EQ(d.result(), QDialog::Rejected);
}

// The main window with rows, the one under test selected.
class ListaDblClickTest : public testing::Test {
  protected:
    // Row 0 is unmarked with lower-case text, row 1 is complete and marked, and row 2 has just
    // five of the eight sub-items the dialog needs.
    void SetUp() override {
        ventana = &entorno.Crear();
        AgregarFilaCompleta(ventana->Guias(), "045-1",
                            {"cl", "scl", "", "acme s.a.", "3", "12,5", "partes ñ", "straße"},
                            false);
        AgregarFilaCompleta(ventana->Guias(), "045-2", {"CL", "SCL", "", "B", "1", "2", "Y", "F"});
        AgregarFilaCompleta(ventana->Guias(), "045-3", {"AR", "EZE", "M", "C", "5"});
    }

    void Seleccionar(int fila) {
        ventana->lista->setCurrentIndex(ventana->Modelo().index(fila, 0));
    }

    prueba::EntornoVentana entorno;
    TfrmPrincipal* ventana = nullptr;
};

TEST_F(ListaDblClickTest, SinFilaSeleccionadaNoHaceNada) {
    ventana->listaDblClick();
    EXPECT_EQ(entorno.dialogosMostrados, 0);
    EXPECT_TRUE(entorno.cajas.empty());

    // A real double click below the rows: no row is selected either.
    ventana->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(ventana));
    QTest::mouseDClick(ventana->lista->viewport(), Qt::LeftButton, {},
                       QPoint(40, ventana->lista->viewport()->height() - 5));
    EXPECT_EQ(entorno.dialogosMostrados, 0);
}

TEST_F(ListaDblClickTest, GuardarEscribeLosNueveTextosEnMayusculasYConservaLaMarca) {
    std::vector<QString> vistos;
    // The boxes are read before anything is changed, which shows that the row's lower-case text is
    // already upper case on opening. Clearing one box and adding an "x" at the end of another then
    // tells the texts saved from the texts loaded.
    entorno.alMostrarDialogo = [&](QDialog& dialogo) {
        auto& d = dynamic_cast<TfrmDatos&>(dialogo);
        vistos = Textos(d);
        d.txtConsignatario->clear();
        QTest::keyClicks(d.txtKilos, "x");
        return int{QDialog::Accepted};
    };
    Seleccionar(0);
    ventana->listaDblClick();

    EXPECT_EQ(entorno.dialogosMostrados, 1);
    // Upper-casing goes letter by letter: "ñ" becomes "Ñ" but "ß" stays, where QString::toUpper()
    // would give "STRASSE".
    const std::vector<QString> esperados = {"045-1",
                                            "CL",
                                            "SCL",
                                            "",
                                            "ACME S.A.",
                                            "3",
                                            "12,5",
                                            QString::fromUtf8("PARTES Ñ"),
                                            QString::fromUtf8("STRAßE")};
    EXPECT_EQ(vistos, esperados);
    const ListaGuias& lista = ventana->Guias();
    EXPECT_EQ(lista.Fila(0).Titulo(), "045-1");
    const std::vector<std::string> subItems = {"CL", "SCL",   "",         "",
                                               "3",  "12,5X", "PARTES Ñ", "STRAßE"};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(lista.Fila(0).SubItem(i), subItems[static_cast<std::size_t>(i)]) << i;
    }
    EXPECT_FALSE(lista.Fila(0).Marcada());
    EXPECT_EQ(ventana->FilaSeleccionada(), 0);
    EXPECT_EQ(lista.Cantidad(), 3);
    EXPECT_EQ(lista.Fila(1).Titulo(), "045-2");
    EXPECT_EQ(CantidadDeDialogos(), 0);
}

TEST_F(ListaDblClickTest, CerrarSinGuardarNoEscribeNada) {
    entorno.alMostrarDialogo = [](QDialog& dialogo) {
        auto& d = dynamic_cast<TfrmDatos&>(dialogo);
        d.txtAWD->setText("otro");
        d.show();
        d.close();
        return d.result();
    };
    Seleccionar(0);
    ventana->listaDblClick();
    EXPECT_EQ(entorno.dialogosMostrados, 1);
    // The changed box is dropped, and sub-item 0 still reads "cl": even the upper-casing done for
    // the dialog does not reach the row unless it is saved.
    EXPECT_EQ(prueba::Texto(ventana->Guias().Fila(0).Titulo()), "045-1");
    EXPECT_EQ(prueba::Texto(ventana->Guias().Fila(0).SubItem(0)), "cl");
}

TEST_F(ListaDblClickTest, UnaFilaCortaFallaAntesDeMostrarElDialogoYLoLibera) {
    Seleccionar(2);
    ventana->listaDblClick();

    EXPECT_EQ(entorno.dialogosMostrados, 0);
    // Sub-items 0 to 4 exist, so reading number 5, for txtKilos, is the first to fail, and its
    // index is the number in the message. A dialog made before the failure must be gone too, hence
    // the count of zero at the end.
    ASSERT_EQ(entorno.cajas.size(), 1u);
    EXPECT_EQ(entorno.cajas[0].titulo, QStringLiteral("Manifiesto"));
    EXPECT_EQ(entorno.cajas[0].texto, QStringLiteral("List index out of bounds (5)"));
    EXPECT_EQ(ventana->Guias().Fila(2).CantidadSubItems(), 5);
    EXPECT_EQ(prueba::Texto(ventana->Guias().Fila(2).SubItem(0)), "AR");
    EXPECT_EQ(CantidadDeDialogos(), 0);
}

TEST_F(ListaDblClickTest, DosDobleClicsSeguidosAbrenDialogosNuevosConLosTextosActuales) {
    std::vector<std::vector<QString>> vistos;
    std::vector<int> guardadosAlMostrar;
    entorno.alMostrarDialogo = [&](QDialog& dialogo) {
        auto& d = dynamic_cast<TfrmDatos&>(dialogo);
        vistos.push_back(Textos(d));
        // One inside each call means the first dialog is already destroyed when the second opens;
        // two would show that it was kept.
        guardadosAlMostrar.push_back(CantidadDeDialogos());
        // The size is taken after the push_back, so the first call writes "m1" and the second
        // "m2". Seeing "M1" at the second opening shows that the boxes are filled from the row as
        // it was just saved.
        d.txtMaster->setText(QStringLiteral("m%1").arg(vistos.size()));
        return int{QDialog::Accepted};
    };
    Seleccionar(1);
    ventana->listaDblClick();
    ventana->listaDblClick();

    ASSERT_EQ(vistos.size(), 2u);
    EXPECT_EQ(vistos[0][3], QString());
    EXPECT_EQ(vistos[1][3], QStringLiteral("M1"));
    EXPECT_EQ(prueba::Texto(ventana->Guias().Fila(1).SubItem(2)), "M2");
    EXPECT_EQ(guardadosAlMostrar, (std::vector<int>{1, 1}));
    EXPECT_TRUE(ventana->Guias().Fila(1).Marcada());
}

TEST_F(ListaDblClickTest, UnDobleClicDeVerdadEnUnaFilaAbreElDialogo) {
    ventana->show();
    ventana->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(ventana));
    const QPoint punto = ventana->lista->visualRect(ventana->Modelo().index(1, 3)).center();
    // A real double click starts with a plain press and release, so that click is sent first; it
    // also selects row 1, the one the dialog is to edit.
    QTest::mouseClick(ventana->lista->viewport(), Qt::LeftButton, {}, punto);
    QTest::mouseDClick(ventana->lista->viewport(), Qt::LeftButton, {}, punto);
    EXPECT_EQ(entorno.dialogosMostrados, 1);
    EXPECT_EQ(ventana->Guias().Fila(1).Marcada(), true);
}

}  // namespace
}  // namespace manifiesto
