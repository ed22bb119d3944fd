/*
 * Tests the main window from start-up to import and export. What it reaches outside itself is
 * replaced through entorno.dependencias, for instance the registry, the regional settings, the
 * reader and the exporter. The tests set these before entorno.Crear(), since building the window
 * already uses the registry and the regional settings. Message boxes are recorded in
 * entorno.cajas, where an empty list means nothing was reported. Export runs inside the button's
 * click, while import runs on another thread, so its tests wait until Leyendo() is false before
 * reading the rows.
 */
#include <gtest/gtest.h>

#include <ostream>

#include <stdexcept>
#include <thread>

#include <QComboBox>
#include <QFileDialog>
#include <QFrame>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QTest>
#include <QToolButton>

#include "apoyo/directorio_temporal.h"
#include "app-qt/caja_fecha.h"
#include "app-qt/modales.h"
#include "app-qt/modelo_guias.h"
#include "app-qt/vista_guias.h"
#include "base/error.h"
#include "entorno_ventana.h"
#include "export/corrida_exportacion.h"

namespace manifiesto {
namespace {

using prueba::AgregarFilaCompleta;
using prueba::EntornoVentana;

TEST(FrmPrincipalTest, VentanaDeTamanoFijoConSuTituloYSusControlesEnSuLugar) {
    EntornoVentana entorno;
    TfrmPrincipal& v = entorno.Crear();

    EXPECT_EQ(v.windowTitle(), QStringLiteral("Importacion NORAV CARGO"));
    EXPECT_EQ(v.size(), QSize(963, 376));
    EXPECT_EQ(v.minimumSize(), v.maximumSize());
    EXPECT_FALSE(v.windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(v.windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(v.windowIcon().isNull());

    // The parts stack without gaps: barra ends at 36 + 9 = 45 where lista starts, lista at 45 +
    // 287 = 332 where Panel1 starts, and Panel1 at 376, the window's height. btnExcel is a child
    // of Panel1, so its position counts from the panel's corner.
    const std::pair<QWidget*, QRect> lugares[] = {
        {v.txtVuelo, {56, 8, 273, 21}},   {v.txtFecha, {377, 8, 81, 21}},
        {v.tipo, {513, 8, 137, 21}},      {v.lugar, {721, 8, 65, 21}},
        {v.barra, {0, 36, 963, 9}},       {v.lista, {0, 45, 963, 287}},
        {v.Panel1, {0, 332, 963, 44}},    {v.btnExcel, {784, 6, 83, 27}},
        {v.btnProcesar, {873, 6, 83, 27}}};
    for (const auto& [control, lugar] : lugares) {
        EXPECT_EQ(control->geometry(), lugar) << control->objectName().toStdString();
    }
    const std::tuple<QLabel*, const char*, QPoint> etiquetas[] = {
        {v.labVuelo, "Vuelo:", {8, 11}},
        {v.labFecha, "Fecha: ", {335, 11}},
        {v.Label6, "Tipo:", {468, 11}},
        {v.Label4, "Lugar:", {665, 11}},
        {v.Label1, "Directorio de archivos:", {16, 16}},
        {v.labDirectorio, "No definido", {136, 16}}};
    for (const auto& [etiqueta, texto, punto] : etiquetas) {
        EXPECT_EQ(etiqueta->text(), QString::fromUtf8(texto));
        EXPECT_EQ(etiqueta->pos(), punto) << texto;
        EXPECT_GE(etiqueta->width(), etiqueta->sizeHint().width()) << texto;
    }
    EXPECT_EQ(v.labDirectorio->parentWidget(), v.Panel1);
    EXPECT_EQ(v.btnExcel->parentWidget(), v.Panel1);
}

TEST(FrmPrincipalTest, ValoresIniciales) {
    EntornoVentana entorno;
    TfrmPrincipal& v = entorno.Crear();

    EXPECT_TRUE(v.txtVuelo->text().isEmpty());
    EXPECT_EQ(v.txtVuelo->maxLength(), 25);
    EXPECT_EQ(v.tipo->count(), 2);
    EXPECT_EQ(v.tipo->itemText(0), QStringLiteral("INGRESO"));
    EXPECT_EQ(v.tipo->itemText(1), QStringLiteral("SALIDA"));
    EXPECT_EQ(v.tipo->currentIndex(), 0);
    EXPECT_FALSE(v.tipo->isEditable());
    EXPECT_EQ(v.lugar->text(), QStringLiteral("CL SCL"));
    EXPECT_EQ(v.barra->minimum(), 0);
    EXPECT_EQ(v.barra->maximum(), 100);
    EXPECT_EQ(v.barra->value(), 0);
    EXPECT_TRUE(v.btnExcel->isEnabled());
    EXPECT_TRUE(v.btnProcesar->isEnabled());
    EXPECT_EQ(v.btnExcel->text(), QStringLiteral("Excel"));
    EXPECT_EQ(v.btnProcesar->text(), QStringLiteral("Procesar"));
    EXPECT_EQ(v.Guias().Cantidad(), 0);
    EXPECT_TRUE(entorno.cajas.empty());
}

TEST(FrmPrincipalTest, ElTabuladorRecorreVueloFechaTipoListaYLugar) {
    EntornoVentana entorno;
    TfrmPrincipal& v = entorno.Crear();
    v.show();
    v.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&v));
    EXPECT_TRUE(v.txtVuelo->hasFocus());

    // The list comes before lugar although lugar stands above it in the window. Both buttons are
    // skipped, as they take no focus, and the last Tab returns to the first field.
    QWidget* const orden[] = {v.txtFecha, v.tipo, v.lista, v.lugar, v.txtVuelo};
    for (QWidget* siguiente : orden) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), siguiente) << siguiente->objectName().toStdString();
    }
    EXPECT_EQ(v.btnExcel->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(v.btnProcesar->focusPolicy(), Qt::NoFocus);
    // A click on a speed button leaves the focus where it was.
    QTest::mouseClick(v.btnProcesar, Qt::LeftButton);
    EXPECT_TRUE(v.txtVuelo->hasFocus());
}

TEST(FrmPrincipalTest, FormCreatePoneLaFechaDeHoyYElDirectorioConfigurado) {
    EntornoVentana entorno;
    entorno.PonerDirectorio("C:\\Domira\\Importar\\");
    TfrmPrincipal& v = entorno.Crear();

    EXPECT_EQ(v.txtFecha->Texto(), QStringLiteral("05/03/2026"));
    EXPECT_EQ(v.labDirectorio->text(), QStringLiteral("C:\\Domira\\Importar\\"));
    EXPECT_GE(v.labDirectorio->width(), v.labDirectorio->sizeHint().width());
    EXPECT_TRUE(entorno.cajas.empty());
}

// A value made of blanks counts as set: it is neither trimmed nor replaced by "No definido".
TEST(FrmPrincipalTest, UnDirectorioDeBlancosSeMuestraTalCual) {
    EntornoVentana entorno;
    entorno.PonerDirectorio("   ");
    TfrmPrincipal& v = entorno.Crear();
    EXPECT_EQ(v.labDirectorio->text(), QStringLiteral("   "));
}

// One regional short-date pattern with its separator and the text the date field should show for 5
// March 2026.
struct CasoFechaRegional {
    const char* patron;
    const char* separador;
    const char* texto;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the
// struct; without it a failing case would be printed as raw bytes.
void PrintTo(const CasoFechaRegional& c, std::ostream* salida) {
    *salida << '"' << c.patron << '"';
}

class FormCreateFechaTest : public testing::TestWithParam<CasoFechaRegional> {};

TEST_P(FormCreateFechaTest, LaFechaSigueElFormatoRegionalConElAnioCompleto) {
    EntornoVentana entorno;
    entorno.dependencias.regional = [] {
        ConfiguracionRegional regional;
        regional.patronFechaCorta = GetParam().patron;
        regional.separadorFecha = GetParam().separador;
        return regional;
    };
    TfrmPrincipal& v = entorno.Crear();
    EXPECT_EQ(v.txtFecha->Texto(), QString::fromUtf8(GetParam().texto));
    EXPECT_EQ(v.txtFecha->Separador(), QChar(GetParam().separador[0]));
}

// The field keeps ten characters in these cases: "d/M/yyyy" gives " 5/ 3/2026", with a blank in
// place of the leading zero, and the two-digit year of "dd/MM/yy" still gives 2026. A one-letter
// "y" is widened in the same way. The separators are single characters, since the test compares
// just the first one.
INSTANTIATE_TEST_SUITE_P(Casos, FormCreateFechaTest,
                         testing::Values(CasoFechaRegional{"dd/MM/yyyy", "/", "05/03/2026"},
                                         CasoFechaRegional{"d/M/yyyy", "/", " 5/ 3/2026"},
                                         CasoFechaRegional{"dd/MM/yy", "/", "05/03/2026"},
                                         CasoFechaRegional{"dd.MM.yy", ".", "05.03.2026"},
                                         CasoFechaRegional{"d-M-y", "-", " 5- 3-2026"}));

TEST(FrmPrincipalTest, UnErrorAlBuscarElDirectorioSeInformaYLaVentanaAbreIgual) {
    EntornoVentana entorno;
    // The factory itself throws, so the failure happens while the window is being built. Crear()
    // must still return a window that can be shown: the date is filled in, and the directory label
    // is left with the text "label".
    entorno.dependencias.registro = []() -> std::unique_ptr<Registry> {
        throw Error("No se puede leer el registro");
    };
    TfrmPrincipal& v = entorno.Crear();

    ASSERT_EQ(entorno.cajas.size(), 1u);
    EXPECT_EQ(entorno.cajas[0].titulo, QStringLiteral("Manifiesto"));
    EXPECT_EQ(entorno.cajas[0].texto, QStringLiteral("No se puede leer el registro."));
    EXPECT_EQ(v.labDirectorio->text(), QStringLiteral("label"));
    EXPECT_EQ(v.txtFecha->Texto(), QStringLiteral("05/03/2026"));
    v.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&v));
}

TEST(FrmPrincipalTest, UnValorQueNoEsTextoSeInformaConElMensajeDeLaBusqueda) {
    EntornoVentana entorno;
    // The value exists but is not text, which makes the lookup fail. That differs from a value
    // that is absent, where the label reads "No definido" and no box appears.
    entorno.registro.PonerNoTexto(RaizRegistro::UsuarioActual, prueba::kRutaImportar, "IMPORTAR");
    TfrmPrincipal& v = entorno.Crear();
    ASSERT_EQ(entorno.cajas.size(), 1u);
    // The message ends in a quote, whose code is below the full stop's: none is added.
    EXPECT_EQ(entorno.cajas[0].texto, QStringLiteral("Invalid data type for 'IMPORTAR'"));
    EXPECT_EQ(v.labDirectorio->text(), QStringLiteral("label"));
}

TEST(FrmPrincipalTest, ElMenuDeLaListaTieneMarcarYDesmarcarTodos) {
    EntornoVentana entorno;
    TfrmPrincipal& v = entorno.Crear();
    const QList<QAction*> acciones = v.PopupMenu1->actions();
    ASSERT_EQ(acciones.size(), 2);
    EXPECT_EQ(acciones[0]->text(), QStringLiteral("Marcar todos"));
    EXPECT_EQ(acciones[1]->text(), QStringLiteral("Desmarcar todos"));
    EXPECT_EQ(v.lista->contextMenuPolicy(), Qt::CustomContextMenu);

    v.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&v));
    // With CustomContextMenu the view does not open a menu but emits this signal, so emitting it
    // directly takes the same path as a right click. The menu must open without blocking, or the
    // wait below would not be reached; it is closed at the end so that the popup does not hold the
    // input.
    emit v.lista->customContextMenuRequested(QPoint(20, 20));
    EXPECT_TRUE(prueba::EsperarQue([&] { return v.PopupMenu1->isVisible(); }));
    v.PopupMenu1->close();
}

TEST(FrmPrincipalTest, MarcarYDesmarcarTodosCambianSoloLasMarcas) {
    EntornoVentana entorno;
    TfrmPrincipal& v = entorno.Crear();
    // An empty list: nothing to do and nothing fails.
    v.Marcartodos1->trigger();
    v.Desmarcartodos1->trigger();
    EXPECT_EQ(v.Guias().Cantidad(), 0);

    ListaGuias& lista = v.Guias();
    // The marks start mixed and the last row has two sub-items instead of eight. Marking must cope
    // with a row that is already marked and must not depend on sub-items that are missing; an
    // error box would fail the final check.
    AgregarFilaCompleta(lista, "1", {"CL", "SCL", "", "A", "1", "2", "X", "E"}, false);
    AgregarFilaCompleta(lista, "2", {"AR", "EZE", "", "B", "1", "2", "Y", "F"}, true);
    AgregarFilaCompleta(lista, "3", {"CL", "SCL"}, false);  // short, left by an import
    v.lista->setCurrentIndex(v.Modelo().index(1, 3));

    v.Marcartodos1->trigger();
    for (int fila = 0; fila < 3; ++fila) {
        EXPECT_TRUE(lista.Fila(fila).Marcada()) << fila;
    }
    v.Desmarcartodos1->trigger();
    for (int fila = 0; fila < 3; ++fila) {
        EXPECT_FALSE(lista.Fila(fila).Marcada()) << fila;
    }
    EXPECT_EQ(v.FilaSeleccionada(), 1);
    EXPECT_EQ(lista.Fila(2).Titulo(), "3");
    EXPECT_EQ(lista.Fila(2).CantidadSubItems(), 2);
    EXPECT_TRUE(entorno.cajas.empty());
}

TEST(FrmPrincipalTest, ExcelCanceladoNoTocaLaLista) {
    EntornoVentana entorno;
    int importaciones = 0;
    // The counter tells whether a read was started at all. No file answer is set in this test, and
    // the environment's own one works as a cancelled dialog.
    entorno.dependencias.importar = [&](const std::string&, SumideroGuias&,
                                        const ConfiguracionRegional&, ProgresoLectura*,
                                        const ClaveSecreta*) { ++importaciones; };
    TfrmPrincipal& v = entorno.Crear();
    AgregarFilaCompleta(v.Guias(), "X", {"CL", "SCL", "", "", "", "", "", ""}, false);

    v.btnExcel->click();

    EXPECT_EQ(importaciones, 0);
    EXPECT_EQ(v.Guias().Cantidad(), 1);
    EXPECT_FALSE(v.Guias().Fila(0).Marcada());
}

TEST(FrmPrincipalTest, ExcelImportaElLibroElegidoEnLaListaConLaConfiguracionRegional) {
    EntornoVentana entorno;
    // Takes the place of the open dialog; an optional with a value is a chosen file. The name has
    // an "ñ" and a space, so the path must arrive as intact UTF-8.
    entorno.dependencias.modales.abrir = [](QWidget*) {
        return std::optional<QString>(QString::fromUtf8("/datos/Manifiesto Año.xlsx"));
    };
    entorno.dependencias.regional = [] {
        ConfiguracionRegional regional;
        regional.separadorDecimal = ",";
        return regional;
    };
    std::string ruta;
    entorno.dependencias.importar = [&](const std::string& elegida, SumideroGuias& filas,
                                        const ConfiguracionRegional& regional, ProgresoLectura*,
                                        const ClaveSecreta*) {
        ruta = elegida;
        filas.NuevaFila("045-1", 5);
        // The sixth value is the decimal separator itself, so that sub-item 5 proves which
        // regional settings the reader was given. The model shows it in column 6, since column 0
        // is the title.
        for (const std::string_view texto :
             {"CL", "SCL", "", "A", "1", regional.separadorDecimal.c_str(), "X", "E"})
            filas.AgregarSubItem(texto);
        filas.MarcarUltima();
    };
    TfrmPrincipal& v = entorno.Crear();
    // This older row has to vanish: the count of one at the end shows that a read replaces the
    // rows instead of adding to them.
    AgregarFilaCompleta(v.Guias(), "viejo", {}, false);

    v.btnExcel->click();
    // The read runs on another thread; its rows come in through the event loop.
    ASSERT_TRUE(prueba::EsperarQue([&] { return !v.Logica().Leyendo(); }));

    EXPECT_EQ(ruta, "/datos/Manifiesto Año.xlsx");
    ASSERT_EQ(v.Guias().Cantidad(), 1);
    EXPECT_EQ(prueba::Texto(v.Guias().Fila(0).Titulo()), "045-1");
    EXPECT_EQ(prueba::Texto(v.Guias().Fila(0).SubItem(5)), ",");
    EXPECT_EQ(v.Modelo().data(v.Modelo().index(0, 6)).toString(), QStringLiteral(","));
}

TEST(FrmPrincipalTest, ElDialogoDeAbrirFiltraLosLibrosExcelYDevuelveUnArchivo) {
    const auto abrir = NuevoDialogoAbrir(nullptr);
    // The pattern takes .xls, .xlsx and .xlsm alike. Qt's AnyFile mode accepts a name whether or
    // not the file exists, so the mode is no check that it does.
    EXPECT_EQ(abrir->nameFilters(), QStringList{QStringLiteral("Archivo Excel (*.xl*)")});
    EXPECT_EQ(abrir->acceptMode(), QFileDialog::AcceptOpen);
    EXPECT_EQ(abrir->fileMode(), QFileDialog::AnyFile);
}

// The password box hides what is typed and speaks Spanish.
TEST(FrmPrincipalTest, LaCajaDeLaClaveNoMuestraLoQueSeEscribe) {
    const auto caja = NuevaCajaClave(nullptr, QStringLiteral("Manifiesto"),
                                     QStringLiteral("Escriba la contraseña:"));
    EXPECT_EQ(caja->windowTitle(), QStringLiteral("Manifiesto"));
    EXPECT_EQ(caja->labelText(), QStringLiteral("Escriba la contraseña:"));
    EXPECT_EQ(caja->textEchoMode(), QLineEdit::Password);
    EXPECT_EQ(caja->okButtonText(), QStringLiteral("Aceptar"));
    EXPECT_EQ(caja->cancelButtonText(), QStringLiteral("Cancelar"));
    const auto* edicion = caja->findChild<QLineEdit*>();
    ASSERT_NE(edicion, nullptr);
    EXPECT_EQ(edicion->echoMode(), QLineEdit::Password);
}

TEST(FrmPrincipalTest, ProcesarDaALaCorridaLosCamposLaListaYLosControles) {
    EntornoVentana entorno;
    entorno.PonerDirectorio("/srv/importar");
    // Copies of what the export was given, to be compared after the click. The -1 values show when
    // the export was never reached, whereas a starting 0 would pass for "INGRESO" or for an empty
    // list.
    struct Visto {
        std::string vuelo, fecha, lugar, directorio;
        int tipo = -1;
        int filas = -1;
        std::string separadorDecimal;
    } visto;
    entorno.dependencias.exportar = [&](const DatosVuelo& vuelo, VistaFilas filas,
                                        AvisosExportacion& avisos, const EntornoExportacion& e) {
        visto = {vuelo.vuelo,
                 vuelo.fecha,
                 vuelo.lugar,
                 e.directorioImportacion(),
                 vuelo.tipo,
                 static_cast<int>(filas.size()),
                 e.regional().separadorDecimal};
        EXPECT_EQ(e.ansi.DesdeUtf8("Ñ"), "\xD1");
        // These notices have visible effects that are checked after the click. The stub never
        // switches the commands back on and returns false, and both buttons stay disabled: the
        // window follows the notices and does not re-enable the buttons by itself.
        avisos.HabilitarComandos(false);
        avisos.PosicionBarra(40);
        avisos.EnfocarLugar();
        avisos.MensajeError("Falta el vuelo", "todo");
        return false;
    };
    TfrmPrincipal& v = entorno.Crear();
    v.show();
    v.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&v));
    QTest::keyClicks(v.txtVuelo, "ua 845");
    v.tipo->setCurrentIndex(1);
    AgregarFilaCompleta(v.Guias(), "1", {"CL", "SCL", "", "", "", "", "", ""});

    v.btnProcesar->click();

    EXPECT_EQ(visto.vuelo, "UA 845");
    EXPECT_EQ(visto.fecha, "05/03/2026");
    EXPECT_EQ(visto.lugar, "CL SCL");
    EXPECT_EQ(visto.directorio, "/srv/importar");
    EXPECT_EQ(visto.tipo, 1);
    EXPECT_EQ(visto.filas, 1);
    EXPECT_EQ(visto.separadorDecimal, ".");
    EXPECT_FALSE(v.btnExcel->isEnabled());
    EXPECT_FALSE(v.btnProcesar->isEnabled());
    EXPECT_EQ(v.barra->value(), 40);
    EXPECT_TRUE(v.lugar->hasFocus());
    ASSERT_EQ(entorno.cajas.size(), 1u);
    EXPECT_EQ(entorno.cajas[0].titulo, QStringLiteral("Error"));
    EXPECT_EQ(entorno.cajas[0].texto, QStringLiteral("Falta el vuelo"));
    EXPECT_EQ(entorno.cajas[0].detalles, QStringLiteral("todo"));
}

// The rows of a read keep their sheet row: the bad-numbers message names it beside the
// waybill, which can be on two rows; the status line keeps the failure once the box is closed.
TEST(FrmPrincipalTest, UnaExportacionFallidaNombraLaFilaDeLaHojaYQuedaEnLaLineaDeEstado) {
    // Declared before entorno so that it is destroyed after it: the directory outlasts the window
    // that is set to use it.
    prueba::DirectorioTemporal importar;
    EntornoVentana entorno;
    entorno.PonerDirectorio(importar.Texto());
    // The real export is put in, because the message under test comes from its check of the
    // numbers.
    entorno.dependencias.exportar = EjecutarExportacion;
    entorno.dependencias.modales.abrir = [](QWidget*) {
        return std::optional<QString>(QStringLiteral("/datos/libro.xlsx"));
    };
    entorno.dependencias.importar = [](const std::string&, SumideroGuias& filas,
                                       const ConfiguracionRegional&, ProgresoLectura*,
                                       const ClaveSecreta*) {
        // All three rows carry the same waybill, so the sheet row alone tells them apart in the
        // message. Rows 17 and 23 have letters as weight and row 18 has "1", which gives the two
        // bad values named in the status line.
        const std::pair<std::uint32_t, const char*> leidas[] = {{17, "x"}, {18, "1"}, {23, "y"}};
        for (const auto& [fila, kilos] : leidas) {
            filas.NuevaFila("04512345675", fila);
            for (const std::string_view texto : {"CL", "SCL", "", "A", "1", kilos, "X", "E"})
                filas.AgregarSubItem(texto);
            filas.MarcarUltima();
        }
    };
    TfrmPrincipal& v = entorno.Crear();
    v.btnExcel->click();
    ASSERT_TRUE(prueba::EsperarQue([&] { return !v.Logica().Leyendo(); }));
    QTest::keyClicks(v.txtVuelo, "xx1234");

    v.btnProcesar->click();

    ASSERT_EQ(entorno.cajas.size(), 1u);
    const QString texto = entorno.cajas[0].texto;
    EXPECT_TRUE(
        texto.contains(QString::fromUtf8("fila 17 de la hoja, guía 04512345675: Kilos \"x\"")))
        << texto.toStdString();
    EXPECT_TRUE(
        texto.contains(QString::fromUtf8("fila 23 de la hoja, guía 04512345675: Kilos \"y\"")))
        << texto.toStdString();
    EXPECT_TRUE(v.labEstado->text().endsWith(QString::fromUtf8(
        " · exportación fallida: 2 valores de Bultos o Kilos que no son un número")))
        << v.labEstado->text().toStdString();
    // Changing the marks renews the status line, and the note about the failed export goes with
    // the old text.
    v.Marcartodos1->trigger();
    EXPECT_FALSE(v.labEstado->text().contains(QStringLiteral("fallida")));
}

TEST(FrmPrincipalTest, LaFechaInvalidaSeInformaConElInformePorDefecto) {
    EntornoVentana entorno;
    TfrmPrincipal& v = entorno.Crear();
    v.show();
    v.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&v));
    v.txtFecha->setFocus();
    ASSERT_TRUE(prueba::EsperarQue([&] { return v.txtFecha->hasFocus(); }));
    // In "05/03/2026" position 7 is the zero of the year. Deleting it leaves an incomplete date,
    // so the Tab out of the field is refused: the field has the focus afterwards and the cursor
    // stands at the gap, again position 7.
    v.txtFecha->setCursorPosition(7);
    QTest::keyClick(v.txtFecha, Qt::Key_Delete);
    QTest::keyClick(v.txtFecha, Qt::Key_Tab);

    ASSERT_TRUE(prueba::EsperarQue([&] { return !entorno.cajas.empty(); }));
    EXPECT_EQ(entorno.cajas[0].titulo, QStringLiteral("Manifiesto"));
    EXPECT_EQ(entorno.cajas[0].texto,
              QStringLiteral("Invalid input value.  Use escape key to abandon changes."));
    EXPECT_TRUE(v.txtFecha->hasFocus());
    EXPECT_EQ(v.txtFecha->cursorPosition(), 7);
}

}  // namespace
}  // namespace manifiesto

namespace manifiesto {
namespace {

TEST(FrmPrincipalTest, ElDirectorioYLaLineaDeEstadoSonTextoLlano) {
    EntornoVentana entorno;
    entorno.PonerDirectorio("/srv/<b>imp</b>");
    TfrmPrincipal& v = entorno.Crear();
    // By default QLabel guesses the format: text that looks like markup would be shown as rich
    // text, and this path would lose its tags on screen. Plain text shows the name as it is.
    EXPECT_EQ(v.labDirectorio->textFormat(), Qt::PlainText);
    EXPECT_EQ(v.labDirectorio->text(), QStringLiteral("/srv/<b>imp</b>"));
    EXPECT_EQ(v.labEstado->textFormat(), Qt::PlainText);
    EXPECT_EQ(v.labEstado->parentWidget(), v.Panel1);
    EXPECT_EQ(v.labEstado->pos(), QPoint(16, 2));
    EXPECT_TRUE(v.labEstado->text().isEmpty());
}

TEST(FrmPrincipalTest, LasFilasConAvisosTienenColorYMotivoYLaLineaDeEstadoLosTotales) {
    EntornoVentana entorno;
    TfrmPrincipal& v = entorno.Crear();
    // 045-1234567-4: 1234567 mod 7 is 5, so the last digit should be 5.
    AgregarFilaCompleta(v.Guias(), "04512345674", {"CL", "SCL", "", "A", "2", "10.5", "R", "E"});
    AgregarFilaCompleta(v.Guias(), "04512345675", {"CL", "SCL", "", "B", "1", "2", "R", "E"});
    // The colour is on column 4 too, though the fault is in the waybill, so it covers more than
    // the faulty cell.
    EXPECT_TRUE(v.Modelo().data(v.Modelo().index(0, 4), Qt::BackgroundRole).isValid());
    EXPECT_EQ(v.Modelo().data(v.Modelo().index(0, 0), Qt::ToolTipRole).toString(),
              QString::fromUtf8(
                  "Dígito de control incorrecto en la guía: debería terminar en 5, no en 4"));
    EXPECT_FALSE(v.Modelo().data(v.Modelo().index(1, 4), Qt::BackgroundRole).isValid());
    // Pieces add up to 2 + 1 = 3 and kilos to 10.5 + 2 = 12.5 over the marked rows. The warnings
    // count takes in unmarked rows as well, which is why it stays at 1 when the marks are cleared
    // while the totals disappear.
    EXPECT_EQ(v.labEstado->text(),
              QString::fromUtf8("2 guías, 2 marcadas: 3 bultos, 12.5 kg; 1 con avisos"));
    v.Desmarcartodos1->trigger();
    EXPECT_EQ(v.labEstado->text(), QString::fromUtf8("2 guías, 0 marcadas; 1 con avisos"));
}

TEST(FrmPrincipalTest, MientrasLeeElBotonExcelDiceDetenerYEscapeDetieneLaLectura) {
    EntornoVentana entorno;
    entorno.dependencias.modales.abrir = [](QWidget*) {
        return std::optional<QString>(QStringLiteral("/datos/grande.xlsx"));
    };
    entorno.dependencias.importar = [](const std::string&, SumideroGuias& filas,
                                       const ConfiguracionRegional&, ProgresoLectura* progreso,
                                       const ClaveSecreta*) {
        // Runs on the reading thread and holds the read open for as long as the test needs: it
        // gives one row, reports 40 of 100 and then waits for the cancel, which it answers with
        // LecturaCancelada.
        filas.NuevaFila("045-1", 5);
        progreso->Avance(40, 100);
        while (!progreso->Cancelado())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        throw LecturaCancelada();
    };
    TfrmPrincipal& v = entorno.Crear();
    v.show();
    v.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&v));

    v.btnExcel->click();
    // A bar at 40 shows that the reader has started and that its progress has reached the window,
    // so the state checked next is that of a running read.
    ASSERT_TRUE(prueba::EsperarQue([&] { return v.barra->value() == 40; }));
    EXPECT_EQ(v.btnExcel->text(), QStringLiteral("Detener"));
    EXPECT_FALSE(v.btnProcesar->isEnabled());
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::BusyCursor);

    QTest::keyClick(&v, Qt::Key_Escape);
    ASSERT_TRUE(prueba::EsperarQue([&] { return !v.Logica().Leyendo(); }));
    EXPECT_EQ(v.btnExcel->text(), QStringLiteral("Excel"));
    EXPECT_TRUE(v.btnProcesar->isEnabled());
    // Override cursors form a stack in Qt, so a null pointer here means that the busy cursor was
    // taken off as often as it was set.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(v.barra->value(), 0);
    EXPECT_EQ(v.Guias().Cantidad(), 1);  // what was read before the stop
    EXPECT_TRUE(entorno.cajas.empty());
}

}  // namespace
}  // namespace manifiesto

namespace manifiesto {
namespace {

TEST(FrmPrincipalTest, LosDialogosDeQtHablanEspanol) {
    const auto abrir = NuevoDialogoAbrir(nullptr);
    // A native dialog takes its captions from the platform; Qt's own one has labels that can be
    // read here and that follow the translation in use.
    abrir->setOption(QFileDialog::DontUseNativeDialog);
    EXPECT_EQ(abrir->labelText(QFileDialog::LookIn), QStringLiteral("Ver en:"));
    EXPECT_EQ(abrir->labelText(QFileDialog::Reject), QStringLiteral("Cancelar"));
    // Qt looks up the captions of its standard buttons under this context, so the check reaches
    // beyond the file dialog.
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancelar"));
}

}  // namespace
}  // namespace manifiesto
