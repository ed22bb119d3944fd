/*
 * Checks how an error thrown inside a window handler reaches the user, and how the error box
 * itself is built. The first test makes a read fail in the window and looks at the box recorded by
 * the test environment. The other tests build a box with NuevaCajaError and read its properties
 * without showing it.
 */
#include <gtest/gtest.h>

#include <ostream>

#include <stdexcept>

#include <QAbstractButton>
#include <QLabel>
#include <QMessageBox>
#include <QToolButton>

#include "app-qt/modales.h"
#include "app-qt/modelo_guias.h"
#include "entorno_ventana.h"

namespace manifiesto {
namespace {

TEST(InformeErroresTest, UnErrorEnUnManejadorSeInformaYLaVentanaSigueUsable) {
    prueba::EntornoVentana entorno;
    entorno.dependencias.importar = [](const std::string&, SumideroGuias& filas,
                                       const ConfiguracionRegional&, ProgresoLectura*,
                                       const ClaveSecreta*) {
        // A row is handed over before the throw, so the test can tell that a failed read keeps
        // what it had already delivered.
        filas.NuevaFila("045-1", 5);
        throw std::runtime_error("No se pudo abrir el libro");
    };
    entorno.dependencias.modales.abrir = [](QWidget*) {
        return std::optional<QString>(QStringLiteral("/tmp/libro.xlsx"));
    };
    TfrmPrincipal& ventana = entorno.Crear();

    ventana.btnExcelClick();
    // The read may still be going when the click handler returns, so the checks wait until
    // Leyendo() is false.
    ASSERT_TRUE(prueba::EsperarQue([&] { return !ventana.Logica().Leyendo(); }));

    ASSERT_EQ(entorno.cajas.size(), 1u);
    EXPECT_EQ(entorno.cajas[0].titulo, QStringLiteral("Manifiesto"));
    // The exception's text has no full stop; the box text ends with one.
    EXPECT_EQ(entorno.cajas[0].texto, QStringLiteral("No se pudo abrir el libro."));
    // What the handler had done stays done.
    EXPECT_EQ(ventana.Guias().Cantidad(), 1);
    EXPECT_TRUE(ventana.btnExcel->isEnabled());
}

TEST(InformeErroresTest, LaCajaDeErrorTieneElIconoDeErrorYUnSoloBotonOK) {
    const auto caja = NuevaCajaError(nullptr, QStringLiteral("Manifiesto"), QStringLiteral("x."));
    EXPECT_EQ(caja->icon(), QMessageBox::Critical);
    EXPECT_EQ(caja->windowTitle(), QStringLiteral("Manifiesto"));
    EXPECT_EQ(caja->text(), QStringLiteral("x."));
    EXPECT_TRUE(caja->detailedText().isEmpty());
    ASSERT_EQ(caja->buttons().size(), 1);
    EXPECT_EQ(caja->buttons()[0]->text(), QStringLiteral("OK"));
}

TEST(InformeErroresTest, LaCajaMuestraElTextoTalCualYLosDetallesAparte) {
    const auto caja = NuevaCajaError(nullptr, QStringLiteral("Error"),
                                     QStringLiteral("/srv/<b>imp</b>"), QStringLiteral("a\nb"));
    // With Qt's automatic format the markup in the path could be taken for rich text and vanish
    // from the message.
    EXPECT_EQ(caja->textFormat(), Qt::PlainText);
    EXPECT_EQ(caja->text(), QStringLiteral("/srv/<b>imp</b>"));
    EXPECT_EQ(caja->detailedText(), QStringLiteral("a\nb"));
}

}  // namespace
}  // namespace manifiesto
