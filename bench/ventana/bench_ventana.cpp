// Reads a workbook through the main window, as "Excel" does, offscreen, and prints on one line:
// the milliseconds until the first rows are drawn, until the read is in the window (rows drawn,
// status line set), the rows and the bytes of their texts, the peak and current resident memory,
// and the wall-clock instant (seconds since the epoch) at which the window starts to close. What
// runs after that, tearing the window down and leaving the process, is the close the user waits
// for; medir.sh times it to the process's end.
// Run: QT_QPA_PLATFORM=offscreen bench_ventana LIBRO
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>

#include "apoyo/registro_memoria.h"
#include "apoyo/servicios_prueba.h"
#include "app-qt/frm_principal.h"
#include "app-qt/modales.h"
#include "app-qt/modelo_guias.h"
#include "app-qt/preparar_aplicacion.h"
#include "app-qt/vista_guias.h"
#include "import/importar_manifiesto.h"

namespace {

using namespace manifiesto;
using Reloj = std::chrono::steady_clock;

double Milisegundos(Reloj::time_point desde) {
    return std::chrono::duration<double, std::milli>(Reloj::now() - desde).count();
}

// A line of /proc/self/status, in KiB.
long MemoriaKiB(const std::string& campo) {
    std::ifstream estado("/proc/self/status");
    std::string linea;
    while (std::getline(estado, linea))
        if (linea.rfind(campo + ":", 0) == 0)
            return std::stol(linea.substr(campo.size() + 1));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "Uso: bench_ventana LIBRO\n");
        return 2;
    }
    const std::string libro = argv[1];
    QApplication aplicacion(argc, argv);
    PrepararAplicacion();

    RegistroEnMemoria registro;
    ServiciosVentana servicios = prueba::ServiciosDePrueba(registro, "/nonexistent");
    servicios.importar = [](const std::string& ruta, SumideroGuias& filas,
                            const ConfiguracionRegional& regional, ProgresoLectura* progreso,
                            const ClaveSecreta* clave) {
        ImportarManifiesto(ruta, filas, regional, progreso, clave);
    };
    Modales modales;
    modales.cajaError = [](QWidget*, const QString& titulo, const QString& texto, const QString&) {
        std::fprintf(stderr, "%s: %s\n", titulo.toUtf8().constData(), texto.toUtf8().constData());
    };
    modales.ejecutarDialogo = [](QDialog&) { return int{QDialog::Rejected}; };
    modales.abrir = [&libro](QWidget*) {
        return std::optional<QString>(QString::fromStdString(libro));
    };

    auto ventana = std::make_unique<TfrmPrincipal>(std::move(servicios), std::move(modales));
    ventana->show();
    ventana->FormCreate();
    QApplication::processEvents();

    // The user's click on "Excel" with the workbook chosen; then the window's own event loop,
    // as it runs while the worker reads.
    const auto inicio = Reloj::now();
    ventana->btnExcelClick();
    double primeras = -1;
    while (ventana->Logica().Leyendo()) {
        // Waits for the worker's posts as the event loop does: polling would take a core from
        // the read.
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        if (primeras < 0 && ventana->Modelo().rowCount() > 0) {
            ventana->lista->viewport()->repaint();
            primeras = Milisegundos(inicio);
        }
    }
    QApplication::processEvents();
    ventana->lista->viewport()->repaint();
    const double lista = Milisegundos(inicio);
    if (primeras < 0)
        primeras = lista;

    const ListaGuias& guias = ventana->Guias();
    std::uint64_t texto = 0;
    for (int i = 0; i < guias.Cantidad(); ++i)
        texto += guias.Fila(i).Textos().size();

    const double cierre =
        std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
    std::printf(
        "primeras %.1f ms, lista %.1f ms, filas %d, texto %llu bytes, pico %ld KiB, "
        "residente %ld KiB, cierre %.6f\n",
        primeras, lista, guias.Cantidad(), static_cast<unsigned long long>(texto),
        MemoriaKiB("VmHWM"), MemoriaKiB("VmRSS"), cierre);
    std::fflush(stdout);
    ventana->close();
    // As the program does on close: the window goes, the process ends without freeing the rows.
    std::fflush(nullptr);
    std::_Exit(0);
}
