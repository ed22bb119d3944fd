/*
 * Tests the list of guides at two levels. The ModeloGuiasTest cases join a ListaGuias to a
 * ModeloGuias through Observar, change the list and check the signals and cell values that come
 * out of the model, and send edits back through setData. The ListaEnVentanaTest cases use the real
 * view inside a shown main window and drive it with mouse, keyboard and focus changes, then read
 * the result from the window's list. Those cases need the window to be active first, because
 * editing, the space bar and the drawing of the selection depend on the focus.
 */
#include <gtest/gtest.h>

#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyleOptionViewItem>
#include <QTest>

#include "apoyo/filas.h"
#include "app-qt/modelo_guias.h"
#include "app-qt/vista_guias.h"
#include "base/error.h"
#include "entorno_ventana.h"

namespace manifiesto {
namespace {

using prueba::AgregarFilaCompleta;

// Eight subitems for the columns after the title. Subitem n is shown in column n + 1, so "Acme
// S.A.", at index 3, appears in column 4 and "Fábrica", at index 7, in column 8.
const std::vector<std::string> kCompleta = {"cl", "scl",  "045-111", "Acme S.A.",
                                            "3",  "12.5", "Partes",  "Fábrica"};

TEST(ModeloGuiasTest, MuestraLosTextosYLasMarcasDeLaListaYSigueSusCambios) {
    ListaGuias lista;
    ModeloGuias modelo(lista);
    // The model hears of changes only once it is registered with the list, so this comes before
    // the first Reemplazar whose signals are counted.
    lista.Observar(&modelo);
    QSignalSpy reinicios(&modelo, &QAbstractItemModel::modelReset);
    QSignalSpy cambios(&modelo, &QAbstractItemModel::dataChanged);
    lista.Reemplazar({prueba::Fila(" 045-1 ", kCompleta, true), prueba::Fila("045-2", {}, false)});
    EXPECT_EQ(reinicios.count(), 1);
    EXPECT_EQ(modelo.rowCount(), 2);
    // The spaces around the title must survive: the model shows the text as stored, without
    // trimming.
    EXPECT_EQ(modelo.data(modelo.index(0, 0)).toString(), QStringLiteral(" 045-1 "));
    EXPECT_EQ(modelo.data(modelo.index(0, 8)).toString(), QString::fromUtf8("Fábrica"));
    EXPECT_EQ(modelo.data(modelo.index(0, 0), Qt::CheckStateRole).toInt(), Qt::Checked);
    EXPECT_EQ(modelo.data(modelo.index(1, 0), Qt::CheckStateRole).toInt(), Qt::Unchecked);

    // Subitem 3 is column 4. Changing one cell must give a single dataChanged for row 0 and no
    // reset, which would lose the view's selection.
    lista.ReemplazarSubItem(0, 3, "");
    ASSERT_EQ(cambios.count(), 1);
    EXPECT_EQ(cambios[0][0].toModelIndex().row(), 0);
    EXPECT_EQ(modelo.data(modelo.index(0, 4)).toString(), QString());

    // The view's tick and caption edits go to the list, exactly as given.
    EXPECT_TRUE(modelo.setData(modelo.index(1, 0), Qt::Checked, Qt::CheckStateRole));
    EXPECT_TRUE(lista.Fila(1).Marcada());
    EXPECT_TRUE(modelo.setData(modelo.index(1, 0), QStringLiteral("abc 9"), Qt::EditRole));
    EXPECT_EQ(lista.Fila(1).Titulo(), "abc 9");

    lista.MarcarTodas(false);
    EXPECT_EQ(modelo.data(modelo.index(0, 0), Qt::CheckStateRole).toInt(), Qt::Unchecked);
    lista.Limpiar();
    // One reset came from Reemplazar and the second from Limpiar; the edits and MarcarTodas in
    // between added none.
    EXPECT_EQ(reinicios.count(), 2);
    EXPECT_EQ(modelo.rowCount(), 0);
}

// Rows a read passes on while it goes are inserted after the last, without a reset: the
// selection and what the view shows stay where they were.
TEST(ModeloGuiasTest, LasFilasAgregadasSeInsertanAlFinalSinReiniciar) {
    ListaGuias lista;
    ModeloGuias modelo(lista);
    lista.Observar(&modelo);
    lista.Reemplazar({prueba::Fila("045-1", kCompleta)});
    // The spies are made after the first Reemplazar, so its reset is not counted and the zero
    // below speaks of Agregar alone.
    QSignalSpy reinicios(&modelo, &QAbstractItemModel::modelReset);
    QSignalSpy insertadas(&modelo, &QAbstractItemModel::rowsInserted);
    std::vector<std::vector<FilaGuia>> lotes;
    lotes.push_back({prueba::Fila("045-2", kCompleta), prueba::Fila("045-3", {"AR"}, false)});
    lista.Agregar(lotes);
    EXPECT_EQ(reinicios.count(), 0);
    // A batch of two rows gives one insertion, not one for each row.
    ASSERT_EQ(insertadas.count(), 1);
    // The arguments of rowsInserted are parent, first and last. With one row already there, the
    // two new ones take positions 1 to 2.
    EXPECT_EQ(insertadas[0][1].toInt(), 1);
    EXPECT_EQ(insertadas[0][2].toInt(), 2);
    EXPECT_EQ(modelo.rowCount(), 3);
    EXPECT_EQ(modelo.data(modelo.index(2, 1)).toString(), QStringLiteral("AR"));
    EXPECT_EQ(modelo.data(modelo.index(2, 0), Qt::CheckStateRole).toInt(), Qt::Unchecked);
}

TEST(ModeloGuiasTest, UnaFilaCortaMuestraLoQueTieneYCeldasVacias) {
    ListaGuias lista;
    ModeloGuias modelo(lista);
    lista.Observar(&modelo);
    // Two subitems fill columns 1 and 2. Columns 3 to 8 have nothing behind them and must read as
    // empty text rather than reach past the end of the row.
    AgregarFilaCompleta(lista, "045-9", {"CL", "SCL"}, false);
    EXPECT_EQ(modelo.data(modelo.index(0, 0)).toString(), QStringLiteral("045-9"));
    EXPECT_EQ(modelo.data(modelo.index(0, 2)).toString(), QStringLiteral("SCL"));
    for (int columna = 3; columna < ModeloGuias::kColumnas; ++columna) {
        EXPECT_EQ(modelo.data(modelo.index(0, columna)).toString(), QString()) << columna;
    }
}

TEST(ModeloGuiasTest, SoloElTituloSeEditaYSoloElTituloLlevaMarca) {
    ListaGuias lista;
    ModeloGuias modelo(lista);
    lista.Observar(&modelo);
    AgregarFilaCompleta(lista, "1", {});
    EXPECT_TRUE(modelo.flags(modelo.index(0, 0)) & Qt::ItemIsEditable);
    EXPECT_TRUE(modelo.flags(modelo.index(0, 0)) & Qt::ItemIsUserCheckable);
    for (int columna = 1; columna < ModeloGuias::kColumnas; ++columna) {
        EXPECT_FALSE(modelo.flags(modelo.index(0, columna)) & Qt::ItemIsEditable) << columna;
        // Leaving out the editable flag is not enough, since code can call setData directly; the
        // model must refuse the change too.
        EXPECT_FALSE(modelo.setData(modelo.index(0, columna), "x", Qt::EditRole)) << columna;
    }
}

// The list in the main window, shown offscreen.
class ListaEnVentanaTest : public testing::Test {
  protected:
    // Leaves three rows: the first ticked and complete, the second unticked and complete, the
    // third unticked with only its first subitem. The tests rely on these ticks and titles. The
    // wait at the end matters because keys and focus changes need an active window.
    void SetUp() override {
        ventana = &entorno.Crear();
        lista = ventana->lista;
        AgregarFilaCompleta(ventana->Guias(), "045-1", kCompleta, true);
        AgregarFilaCompleta(ventana->Guias(), "045-2", kCompleta, false);
        AgregarFilaCompleta(ventana->Guias(), "045-3", {"CL"}, false);
        ventana->show();
        ventana->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(ventana));
    }

    // Gives the middle of a cell in viewport coordinates, which is why the clicks go to
    // lista->viewport() and not to the list itself.
    QPoint Centro(int fila, int columna) const {
        return lista->visualRect(ventana->Modelo().index(fila, columna)).center();
    }

    // Asks the style where it draws the check box of a row's title cell. The place depends on the
    // style in use, so a fixed offset could miss it. HasCheckIndicator must be set, or the style
    // would reserve no room for the box.
    QPoint Casilla(int fila) const {
        QStyleOptionViewItem opcion;
        opcion.initFrom(lista);
        opcion.rect = lista->visualRect(ventana->Modelo().index(fila, 0));
        opcion.features = QStyleOptionViewItem::HasCheckIndicator;
        return lista->style()
            ->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &opcion, lista)
            .center();
    }

    prueba::EntornoVentana entorno;
    TfrmPrincipal* ventana = nullptr;
    VistaGuias* lista = nullptr;
};

TEST_F(ListaEnVentanaTest, ColumnasConSusEncabezadosYAnchos) {
    const char* encabezados[] = {"AWB",    "Pais",  "Ciudad",      "Master",    "Consignatario",
                                 "Bultos", "Kilos", "Descripción", "Embarcador"};
    // Widths in pixels, in the order of the headings; together they make the 1080 checked below.
    const int anchos[] = {130, 50, 50, 130, 160, 60, 60, 280, 160};
    QHeaderView* cabecera = lista->header();
    ASSERT_EQ(cabecera->count(), 9);
    int total = 0;
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(ventana->Modelo().headerData(i, Qt::Horizontal).toString(),
                  QString::fromUtf8(encabezados[i]));
        EXPECT_EQ(cabecera->sectionSize(i), anchos[i]) << i;
        EXPECT_EQ(cabecera->sectionResizeMode(i), QHeaderView::Interactive);
        total += cabecera->sectionSize(i);
    }
    EXPECT_EQ(total, 1080);
    EXPECT_TRUE(cabecera->sectionsClickable());
    EXPECT_FALSE(lista->isSortingEnabled());
    EXPECT_EQ(lista->selectionMode(), QAbstractItemView::SingleSelection);
    EXPECT_EQ(lista->selectionBehavior(), QAbstractItemView::SelectRows);
    EXPECT_TRUE(lista->uniformRowHeights());
    // Wider than the list: it scrolls sideways.
    EXPECT_GT(lista->horizontalScrollBar()->maximum(), 0);
}

TEST_F(ListaEnVentanaTest, UnClicEnUnEncabezadoNoOrdenaNada) {
    QHeaderView* cabecera = lista->header();
    // Twenty pixels into the first heading, away from its edges, where a press could start a
    // resize instead of a click.
    const QPoint titulo(cabecera->sectionViewportPosition(0) + 20, cabecera->height() / 2);
    QTest::mouseClick(cabecera->viewport(), Qt::LeftButton, {}, titulo);
    // The second click is there because a sortable heading would usually reverse its order on it;
    // both directions must stay out.
    QTest::mouseClick(cabecera->viewport(), Qt::LeftButton, {}, titulo);
    EXPECT_EQ(prueba::Texto(ventana->Guias().Fila(0).Titulo()), "045-1");
    EXPECT_EQ(prueba::Texto(ventana->Guias().Fila(2).Titulo()), "045-3");
    EXPECT_FALSE(ventana->FilaSeleccionada().has_value());
}

TEST_F(ListaEnVentanaTest, UnClicSeleccionaLaFilaEnteraYUnaSola) {
    QTest::mouseClick(lista->viewport(), Qt::LeftButton, {}, Centro(1, 4));
    EXPECT_EQ(ventana->FilaSeleccionada(), 1);
    // Nine selected cells, one for each column, show that the click took the whole row.
    EXPECT_EQ(lista->selectionModel()->selectedIndexes().size(), 9);
    // Ctrl+click would add a row in a list with extended selection. Here it must move the
    // selection, leaving row 2 alone.
    QTest::mouseClick(lista->viewport(), Qt::LeftButton, Qt::ControlModifier, Centro(2, 2));
    EXPECT_EQ(ventana->FilaSeleccionada(), 2);
    EXPECT_EQ(lista->selectionModel()->selectedRows().size(), 1);
}

TEST_F(ListaEnVentanaTest, MarcarConClicEnLaCasillaYConLaBarraEspaciadora) {
    QTest::mouseClick(lista->viewport(), Qt::LeftButton, {}, Casilla(1));
    EXPECT_TRUE(ventana->Guias().Fila(1).Marcada());
    QTest::mouseClick(lista->viewport(), Qt::LeftButton, {}, Casilla(1));
    EXPECT_FALSE(ventana->Guias().Fila(1).Marcada());

    // The space bar ticks the row with the focus, whichever cell was clicked.
    QTest::mouseClick(lista->viewport(), Qt::LeftButton, {}, Centro(2, 5));
    QTest::keyClick(lista, Qt::Key_Space);
    EXPECT_TRUE(ventana->Guias().Fila(2).Marcada());
    QTest::keyClick(lista, Qt::Key_Space);
    EXPECT_FALSE(ventana->Guias().Fila(2).Marcada());
    // Row 0 was ticked in SetUp; working on the other rows must not have touched it.
    EXPECT_TRUE(ventana->Guias().Fila(0).Marcada());
    // The space bar must toggle the tick and not be typed into the title.
    EXPECT_EQ(prueba::Texto(ventana->Guias().Fila(2).Titulo()), "045-3");
}

TEST_F(ListaEnVentanaTest, LaSeleccionNoSeDibujaSinElFoco) {
    QTest::mouseClick(lista->viewport(), Qt::LeftButton, {}, Centro(0, 1));
    ASSERT_TRUE(lista->hasFocus());
    const QRect celda = lista->visualRect(ventana->Modelo().index(0, 3));
    // Reads one pixel at half the cell's width and two pixels below its top, to catch the
    // background rather than the text. The same spot is read again without the focus.
    const QColor conFoco =
        lista->viewport()->grab(celda).toImage().pixelColor(celda.width() / 2, 2);

    ventana->txtVuelo->setFocus();
    ASSERT_TRUE(prueba::EsperarQue([&] { return !lista->hasFocus(); }));
    const QColor sinFoco =
        lista->viewport()->grab(celda).toImage().pixelColor(celda.width() / 2, 2);

    // The selection is still there, only not painted: with the focus elsewhere the cell has the
    // plain base colour, while the selected row stays 0.
    EXPECT_EQ(ventana->FilaSeleccionada(), 0);
    EXPECT_NE(conFoco, lista->palette().color(QPalette::Base));
    EXPECT_EQ(sinFoco, lista->palette().color(QPalette::Base));
}

TEST_F(ListaEnVentanaTest, EditarElTituloConUnSegundoClicLentoGuardaLoEscrito) {
    // Thirty pixels right of the centre still falls inside the 130-pixel title column and well
    // away from the check box, so the click does not change the tick.
    QTest::mouseClick(lista->viewport(), Qt::LeftButton, {}, Centro(0, 0) + QPoint(30, 0));
    // The first click selects the row and the second asks for the editor. Without a pause longer
    // than the double-click interval the two would count as a double click.
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    QTest::mouseClick(lista->viewport(), Qt::LeftButton, {}, Centro(0, 0) + QPoint(30, 0));
    QLineEdit* editor = nullptr;
    // The editor opens after a delay, not during the click, so it has to be waited for.
    ASSERT_TRUE(prueba::EsperarQue([&] {
        editor = lista->viewport()->findChild<QLineEdit*>();
        return editor != nullptr && editor->isVisible();
    }));
    editor->selectAll();
    QTest::keyClicks(editor, "abc-9 x");
    QTest::keyClick(editor, Qt::Key_Return);

    EXPECT_TRUE(prueba::EsperarQue(
        [&] { return prueba::Texto(ventana->Guias().Fila(0).Titulo()) == "abc-9 x"; }));
    // Editing the title must leave the row's tick and its subitems as they were.
    EXPECT_TRUE(ventana->Guias().Fila(0).Marcada());
    EXPECT_EQ(prueba::Texto(ventana->Guias().Fila(0).SubItem(0)), "cl");
}

TEST_F(ListaEnVentanaTest, EscapeDejaElTituloYSalirDelEditorLoGuarda) {
    const QModelIndex titulo = ventana->Modelo().index(1, 0);
    lista->setCurrentIndex(titulo);
    lista->edit(titulo);
    auto* editor = lista->viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    QTest::keyClicks(editor, "descartado");
    QTest::keyClick(editor, Qt::Key_Escape);
    // An editor may outlive its closing for a moment, since Qt deletes it later. The test waits
    // until it is gone, so that the next findChild cannot return the old one.
    EXPECT_TRUE(prueba::EsperarQue([&] {
        return !lista->Editando() && lista->viewport()->findChild<QLineEdit*>() == nullptr;
    }));
    EXPECT_EQ(prueba::Texto(ventana->Guias().Fila(1).Titulo()), "045-2");

    lista->edit(titulo);
    editor = lista->viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    // The editor must really have the focus before it moves to txtVuelo. Otherwise there would be
    // no loss of focus, and that is what saves the text here.
    editor->setFocus();
    ASSERT_TRUE(prueba::EsperarQue([&] { return editor->hasFocus(); }));
    editor->selectAll();
    QTest::keyClicks(editor, "nuevo");
    ventana->txtVuelo->setFocus();
    EXPECT_TRUE(prueba::EsperarQue(
        [&] { return prueba::Texto(ventana->Guias().Fila(1).Titulo()) == "nuevo"; }));
    // Saving the title must not tick the row, which began unticked.
    EXPECT_FALSE(ventana->Guias().Fila(1).Marcada());
}

TEST_F(ListaEnVentanaTest, OtrasColumnasNoSeEditanEnLaLista) {
    const QModelIndex celda = ventana->Modelo().index(0, 3);
    lista->setCurrentIndex(celda);
    // Asking for the editor from code must fail just as the slow second click further down does.
    lista->edit(celda);
    EXPECT_FALSE(lista->Editando());
    QTest::mouseClick(lista->viewport(), Qt::LeftButton, {}, Centro(0, 3));
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    QTest::mouseClick(lista->viewport(), Qt::LeftButton, {}, Centro(0, 3));
    // Gives a delayed editor the time to appear; checking at once could pass merely because it had
    // not opened yet.
    QTest::qWait(50);
    EXPECT_FALSE(lista->Editando());
}

}  // namespace
}  // namespace manifiesto
