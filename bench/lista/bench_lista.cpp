// Times the waybill list of the main window offscreen with many rows, against a small list.
// Run: QT_QPA_PLATFORM=offscreen bench_lista [rows] [--captura window.png]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QScrollBar>

#include "apoyo/registro_memoria.h"
#include "apoyo/servicios_prueba.h"
#include "app-qt/frm_datos.h"
#include "app-qt/frm_principal.h"
#include "app-qt/modales.h"
#include "app-qt/modelo_guias.h"
#include "app-qt/preparar_aplicacion.h"
#include "app-qt/vista_guias.h"

namespace {

using namespace manifiesto;
using Reloj = std::chrono::steady_clock;

double Milisegundos(Reloj::time_point desde) {
    return std::chrono::duration<double, std::milli>(Reloj::now() - desde).count();
}

// The IMPORTAR value is stored before the services are made, so it is already there when the
// window is constructed.
ServiciosVentana ServiciosDeBanco(RegistroEnMemoria& registro) {
    registro.PonerTexto(RaizRegistro::UsuarioActual, "Software\\Talvenor\\DOMIRA\\Ini\\VAN",
                        "IMPORTAR", "C:\\Domira\\Importar\\");
    return prueba::ServiciosDePrueba(registro, "/nonexistent");
}

// Nothing here waits for a user: errors are printed, dialogs come back rejected and the open box
// gives no file.
Modales ModalesDeBanco() {
    Modales m;
    m.cajaError = [](QWidget*, const QString& titulo, const QString& texto, const QString&) {
        std::fprintf(stderr, "%s: %s\n", titulo.toUtf8().constData(), texto.toUtf8().constData());
    };
    m.ejecutarDialogo = [](QDialog&) { return int{QDialog::Rejected}; };
    m.abrir = [](QWidget*) { return std::optional<QString>(); };
    return m;
}

// Rows as the reader builds them: a caption, eight sub-items, the tick.
std::vector<FilaGuia> Filas(int filas) {
    FilasEnMemoria leidas;
    for (int i = 0; i < filas; ++i) {
        leidas.NuevaFila("045-" + std::to_string(10000000 + i), static_cast<std::uint32_t>(5 + i));
        leidas.AgregarSubItem("CL");
        leidas.AgregarSubItem("SCL");
        // Filled in one row of seven (0, 7, 14...), empty in the rest.
        leidas.AgregarSubItem(i % 7 == 0 ? "045-99887766" : "");
        // The remainders make texts repeat at different intervals: this name comes back after 311
        // rows, the number below it after 40.
        leidas.AgregarSubItem("IMPORTADORA DEL SUR S.A. " + std::to_string(i % 311));
        leidas.AgregarSubItem(std::to_string(1 + i % 40));
        leidas.AgregarSubItem(std::to_string(10 + i % 900) + ".5");
        leidas.AgregarSubItem("PARTES Y PIEZAS DE MAQUINARIA AGRICOLA");
        leidas.AgregarSubItem("EXPORTADORA ANDINA LTDA");
        leidas.MarcarUltima();
    }
    // The move is needed: a member of a local object is not moved by a plain return, and every row
    // would be copied.
    return std::move(leidas.filas);
}

// All in milliseconds. `porPagina` is the mean of one page and `marcarTodos` the mean of one
// unticking and one ticking; the others time a whole step.
struct Medidas {
    double filas = 0;
    double llenar = 0;
    double primerDibujo = 0;
    double porPagina = 0;
    double alFinal = 0;
    double marcarTodos = 0;
    double limpiar = 0;
};

// Makes a window of its own, so the small and the large list start alike. The steps depend on
// their order: the list is filled, drawn, paged through, taken to its end, unticked and ticked,
// and cleared last.
Medidas Medir(int filas, const char* captura) {
    RegistroEnMemoria registro;
    TfrmPrincipal ventana(ServiciosDeBanco(registro), ModalesDeBanco());
    ventana.show();
    // Lets the window finish showing itself while still empty, so that this work stays out of the
    // timings.
    QApplication::processEvents();
    Medidas m;

    // What the reading thread hands over (the rows and their checks), then the whole read into
    // the window at once, as the end of "Excel" does on the window's thread.
    auto inicio = Reloj::now();
    std::vector<FilaGuia> leidas = Filas(filas);
    RevisionGuias revision;
    revision.Reservar(filas);
    for (const FilaGuia& fila : leidas)
        revision.Agregar(FilaRevision(fila));
    m.filas = Milisegundos(inicio);
    inicio = Reloj::now();
    ventana.Logica().ColocarLectura(std::move(leidas), std::move(revision));
    m.llenar = Milisegundos(inicio);

    inicio = Reloj::now();
    // Runs the work the fill left queued; repaint() then draws at once, where update() would only
    // ask for a later paint. Both are needed for the drawing to fall inside the measured time.
    QApplication::processEvents();
    ventana.lista->viewport()->repaint();
    m.primerDibujo = Milisegundos(inicio);

    constexpr int kPaginas = 200;
    QScrollBar* barra = ventana.lista->verticalScrollBar();
    inicio = Reloj::now();
    // The scroll bar stops at its maximum, so a list that ends before 200 pages repaints its last
    // page for the remaining turns, and these count in the mean too.
    for (int i = 0; i < kPaginas; ++i) {
        barra->triggerAction(QAbstractSlider::SliderPageStepAdd);
        QApplication::processEvents();
        ventana.lista->viewport()->repaint();
    }
    m.porPagina = Milisegundos(inicio) / kPaginas;

    inicio = Reloj::now();
    // Starts from where the paging stopped; a short list may already be at its end.
    ventana.lista->scrollToBottom();
    QApplication::processEvents();
    ventana.lista->viewport()->repaint();
    m.alFinal = Milisegundos(inicio);

    inicio = Reloj::now();
    // The rows come in ticked, so unticking goes first: both passes then have every row to change,
    // and the list ends as it began. The time, one redraw included, is halved.
    ventana.Desmarcartodos1Click();
    ventana.Marcartodos1Click();
    QApplication::processEvents();
    ventana.lista->viewport()->repaint();
    m.marcarTodos = Milisegundos(inicio) / 2;

    // Sits between two timed steps, and the clock is restarted after it, so taking the pictures
    // adds to no figure.
    if (captura != nullptr) {
        ventana.lista->scrollToTop();
        // Index 2 is the third row, whose caption is 045-10000002, the same number the dialog
        // below is given.
        ventana.lista->setCurrentIndex(ventana.Modelo().index(2, 0));
        ventana.lista->setFocus();
        QApplication::processEvents();
        ventana.grab().save(QString::fromUtf8(captura));
        TfrmDatos datos;
        datos.txtAWD->setText(QStringLiteral("045-10000002"));
        datos.show();
        QApplication::processEvents();
        // The dialog's picture takes the first one's name with an ending added: window.png gives
        // window.png.datos.png.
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
        "%7d filas: armar las filas y sus avisos (hilo de lectura) %7.1f ms, ponerlas en la "
        "ventana %6.1f ms, primer dibujo "
        "%6.1f ms, pagina %5.2f ms, ir al final %5.1f ms, marcar todos %5.1f ms, limpiar %6.1f "
        "ms\n",
        filas, m.filas, m.llenar, m.primerDibujo, m.porPagina, m.alFinal, m.marcarTodos, m.limpiar);
}

}  // namespace

int main(int argc, char** argv) {
    int filas = 100000;
    const char* captura = nullptr;
    for (int i = 1; i < argc; ++i) {
        // The picture's path is taken along with the option. Any other argument is read as the
        // number of rows, and the last one given counts.
        if (std::strcmp(argv[i], "--captura") == 0 && i + 1 < argc) {
            captura = argv[++i];
        } else {
            filas = std::atoi(argv[i]);
        }
    }
    // Qt needs the application object before any widget is made, so it comes ahead of both
    // measurements.
    QApplication aplicacion(argc, argv);
    PrepararAplicacion();

    constexpr int kPequena = 1000;
    // The small list goes first, so whatever only the first window has to pay for falls on it and
    // not on the large one's figures.
    const Medidas pequena = Medir(kPequena, nullptr);
    const Medidas grande = Medir(filas, captura);
    Imprimir(kPequena, pequena);
    Imprimir(filas, grande);
    // With 100000 rows against 1000, a ratio near 1 means the cost does not depend on the number
    // of rows, and one near 100 that it grows in step with it.
    std::printf("razon %d/%d filas: llenar %.1fx, primer dibujo %.1fx, pagina %.1fx\n", filas,
                kPequena, grande.llenar / pequena.llenar,
                grande.primerDibujo / pequena.primerDibujo, grande.porPagina / pequena.porPagina);
    std::printf("ponerlas en la ventana y dibujarlas: %.1f ms (objetivo: menos de 150 ms)\n",
                grande.llenar + grande.primerDibujo);
    return 0;
}
