// Times the waybill list of the main window offscreen with many rows, against a small list.
// Run: QT_QPA_PLATFORM=offscreen bench_lista [rows] [--captura window.png]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QScrollBar>

#include "apoyo/registro_memoria.h"
#include "app-qt/dependencias_ventana.h"
#include "app-qt/frm_datos.h"
#include "app-qt/frm_principal.h"
#include "app-qt/modelo_guias.h"
#include "app-qt/preparar_aplicacion.h"
#include "app-qt/vista_guias.h"

namespace {

using namespace manifiesto;
using Reloj = std::chrono::steady_clock;

double Milisegundos(Reloj::time_point desde) {
    return std::chrono::duration<double, std::milli>(Reloj::now() - desde).count();
}

DependenciasVentana DependenciasDeBanco(RegistroEnMemoria& registro) {
    registro.PonerTexto(RaizRegistro::UsuarioActual, "Software\\Talvenor\\DOMIRA\\Ini\\VAN",
                        "IMPORTAR", "C:\\Domira\\Importar\\");
    DependenciasVentana d;
    d.registro = [&registro] { return std::make_unique<RegistroPrestado>(registro); };
    d.paginaCodigos = [] { return PaginaWindows1252(); };
    d.directorioWindows = [] { return std::string("/nonexistent"); };
    d.nombreBaseEjecutable = [] { return std::string("manifiesto"); };
    d.regional = [] { return ConfiguracionRegional{}; };
    d.hoy = [] { return QDate::currentDate(); };
    d.importar = [](const std::string&, ListaGuias&, const ConfiguracionRegional&) {};
    d.exportar = [](VentanaExportacion&, const EntornoExportacion&) { return false; };
    d.modales.cajaError = [](QWidget*, const QString& titulo, const QString& texto) {
        std::fprintf(stderr, "%s: %s\n", titulo.toUtf8().constData(), texto.toUtf8().constData());
    };
    d.modales.ejecutarDialogo = [](QDialog&) { return int{QDialog::Rejected}; };
    d.modales.abrir = [](QWidget*) { return std::optional<QString>(); };
    return d;
}

// Rows as the reader builds them: add, caption, eight sub-items, tick.
void Llenar(ListaGuias& lista, int filas) {
    for (int i = 0; i < filas; ++i) {
        const int fila = lista.AgregarFila();
        lista.PonerTitulo(fila, "045-" + std::to_string(10000000 + i));
        lista.AgregarSubItem(fila, "CL");
        lista.AgregarSubItem(fila, "SCL");
        lista.AgregarSubItem(fila, i % 7 == 0 ? "045-99887766" : "");
        lista.AgregarSubItem(fila, "IMPORTADORA DEL SUR S.A. " + std::to_string(i % 311));
        lista.AgregarSubItem(fila, std::to_string(1 + i % 40));
        lista.AgregarSubItem(fila, std::to_string(10 + i % 900) + ".5");
        lista.AgregarSubItem(fila, "PARTES Y PIEZAS DE MAQUINARIA AGRICOLA");
        lista.AgregarSubItem(fila, "EXPORTADORA ANDINA LTDA");
        lista.Marcar(fila, true);
    }
}

struct Medidas {
    double llenar = 0;
    double primerDibujo = 0;
    double porPagina = 0;
    double alFinal = 0;
    double marcarTodos = 0;
    double limpiar = 0;
};

Medidas Medir(int filas, const char* captura) {
    RegistroEnMemoria registro;
    TfrmPrincipal ventana(DependenciasDeBanco(registro));
    ventana.show();
    QApplication::processEvents();
    Medidas m;

    auto inicio = Reloj::now();
    Llenar(ventana.Guias(), filas);
    m.llenar = Milisegundos(inicio);

    inicio = Reloj::now();
    QApplication::processEvents();
    ventana.lista->viewport()->repaint();
    m.primerDibujo = Milisegundos(inicio);

    constexpr int kPaginas = 200;
    QScrollBar* barra = ventana.lista->verticalScrollBar();
    inicio = Reloj::now();
    for (int i = 0; i < kPaginas; ++i) {
        barra->triggerAction(QAbstractSlider::SliderPageStepAdd);
        QApplication::processEvents();
        ventana.lista->viewport()->repaint();
    }
    m.porPagina = Milisegundos(inicio) / kPaginas;

    inicio = Reloj::now();
    ventana.lista->scrollToBottom();
    QApplication::processEvents();
    ventana.lista->viewport()->repaint();
    m.alFinal = Milisegundos(inicio);

    inicio = Reloj::now();
    ventana.Desmarcartodos1Click();
    ventana.Marcartodos1Click();
    QApplication::processEvents();
    ventana.lista->viewport()->repaint();
    m.marcarTodos = Milisegundos(inicio) / 2;

    if (captura != nullptr) {
        ventana.lista->scrollToTop();
        ventana.lista->setCurrentIndex(ventana.Guias().index(2, 0));
        ventana.lista->setFocus();
        QApplication::processEvents();
        ventana.grab().save(QString::fromUtf8(captura));
        TfrmDatos datos;
        datos.txtAWD->setText(QStringLiteral("045-10000002"));
        datos.show();
        QApplication::processEvents();
        datos.grab().save(QString::fromUtf8(captura) + QStringLiteral(".datos.png"));
    }

    inicio = Reloj::now();
    ventana.Guias().Limpiar();
    QApplication::processEvents();
    ventana.lista->viewport()->repaint();
    m.limpiar = Milisegundos(inicio);
    return m;
}

void Imprimir(int filas, const Medidas& m) {
    std::printf(
        "%7d filas: llenar %8.1f ms (%.2f us/fila), primer dibujo %6.1f ms, pagina %5.2f ms, "
        "ir al final %5.1f ms, marcar todos %5.1f ms, limpiar %6.1f ms\n",
        filas, m.llenar, 1000.0 * m.llenar / filas, m.primerDibujo, m.porPagina, m.alFinal,
        m.marcarTodos, m.limpiar);
}

}  // namespace

int main(int argc, char** argv) {
    int filas = 100000;
    const char* captura = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--captura") == 0 && i + 1 < argc) {
            captura = argv[++i];
        } else {
            filas = std::atoi(argv[i]);
        }
    }
    QApplication aplicacion(argc, argv);
    PrepararAplicacion();

    constexpr int kPequena = 1000;
    const Medidas pequena = Medir(kPequena, nullptr);
    const Medidas grande = Medir(filas, captura);
    Imprimir(kPequena, pequena);
    Imprimir(filas, grande);
    std::printf("razon %d/%d filas: llenar %.1fx, primer dibujo %.1fx, pagina %.1fx\n", filas,
                kPequena, grande.llenar / pequena.llenar,
                grande.primerDibujo / pequena.primerDibujo, grande.porPagina / pequena.porPagina);
    {
        // The same fill without a view, once the allocator is warm: what the signals to the view
        // cost.
        ModeloGuias solo;
        const auto inicio = Reloj::now();
        Llenar(solo, filas);
        std::printf("%7d filas en el modelo sin vista: llenar %8.1f ms\n", filas,
                    Milisegundos(inicio));
    }
    return 0;
}
