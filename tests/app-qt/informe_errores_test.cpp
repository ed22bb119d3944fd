#include <gtest/gtest.h>

#include <ostream>

#include <stdexcept>

#include <QAbstractButton>
#include <QLabel>
#include <QMessageBox>
#include <QToolButton>

#include "app-qt/informe_errores.h"
#include "app-qt/modales.h"
#include "app-qt/modelo_guias.h"
#include "app-qt/presentador_errores_qt.h"
#include "config/mensaje_error.h"
#include "entorno_ventana.h"

namespace manifiesto {
namespace {

struct CasoTitulo {
    const char* nombreBase;
    const char* titulo;
};

void PrintTo(const CasoTitulo& c, std::ostream* salida) {
    *salida << '"' << c.nombreBase << '"';
}

class TituloAplicacionTest : public testing::TestWithParam<CasoTitulo> {};

TEST_P(TituloAplicacionTest, DerivaElTituloDelNombreDelEjecutable) {
    EXPECT_EQ(TituloAplicacion(QString::fromUtf8(GetParam().nombreBase)),
              QString::fromUtf8(GetParam().titulo));
}

INSTANTIATE_TEST_SUITE_P(Casos, TituloAplicacionTest,
                         testing::Values(CasoTitulo{"manifiesto", "Manifiesto"},
                                         CasoTitulo{"MANIFIESTO", "Manifiesto"},
                                         CasoTitulo{"Manifiesto.v2.debug", "Manifiesto"},
                                         CasoTitulo{"ÑANDÚ", "Ñandú"}, CasoTitulo{".oculto", ""},
                                         CasoTitulo{"", ""}));

struct CasoPunto {
    const char* mensaje;
    const char* texto;
};

void PrintTo(const CasoPunto& c, std::ostream* salida) {
    *salida << '"' << c.mensaje << '"';
}

class TextoInformeErrorTest : public testing::TestWithParam<CasoPunto> {};

TEST_P(TextoInformeErrorTest, AgregaPuntoSoloTrasUnCaracterMayorQueElPunto) {
    EXPECT_EQ(TextoInformeError(QString::fromUtf8(GetParam().mensaje)),
              QString::fromUtf8(GetParam().texto));
}

INSTANTIATE_TEST_SUITE_P(
    Casos, TextoInformeErrorTest,
    testing::Values(CasoPunto{"List index out of bounds (5)", "List index out of bounds (5)"},
                    CasoPunto{"Sin archivo", "Sin archivo."}, CasoPunto{"Hecho.", "Hecho."},
                    CasoPunto{"Fin!", "Fin!"}, CasoPunto{"Ruta C:/", "Ruta C:/."},
                    CasoPunto{"Uno, dos -", "Uno, dos -"}, CasoPunto{"Valor 0", "Valor 0."},
                    CasoPunto{"¿Qué?", "¿Qué?."}, CasoPunto{"", ""}));

TEST(InformeErroresTest, UnErrorEnUnManejadorSeInformaYLaVentanaSigueUsable) {
    prueba::EntornoVentana entorno;
    entorno.dependencias.importar = [](const std::string&, ListaGuias& lista,
                                       const ConfiguracionRegional&) {
        lista.Limpiar();
        lista.AgregarFila();
        throw std::runtime_error("No se pudo abrir el libro");
    };
    entorno.dependencias.modales.abrir = [](QWidget*) {
        return std::optional<QString>(QStringLiteral("/tmp/libro.xlsx"));
    };
    TfrmPrincipal& ventana = entorno.Crear();

    ventana.btnExcelClick();

    ASSERT_EQ(entorno.cajas.size(), 1u);
    EXPECT_EQ(entorno.cajas[0].titulo, QStringLiteral("Manifiesto"));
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
    ASSERT_EQ(caja->buttons().size(), 1);
    EXPECT_EQ(caja->buttons()[0]->text(), QStringLiteral("OK"));
}

TEST(InformeErroresTest, MensajeErrorSeMuestraConTituloErrorYElTextoTalCual) {
    std::vector<prueba::CajaMostrada> cajas;
    const PresentadorErrores anterior = InstalarPresentadorErrores(nullptr);
    InstalarPresentadorQt([&](QWidget*, const QString& titulo, const QString& texto) {
        cajas.push_back({titulo, texto});
    });
    MensajeError("Fecha de vuelo inválida");
    InstalarPresentadorErrores(anterior);

    ASSERT_EQ(cajas.size(), 1u);
    EXPECT_EQ(cajas[0].titulo, QStringLiteral("Error"));
    EXPECT_EQ(cajas[0].texto, QString::fromUtf8("Fecha de vuelo inválida"));
}

}  // namespace
}  // namespace manifiesto
