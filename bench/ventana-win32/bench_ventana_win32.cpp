// Reads a workbook through the Win32 main window, as "Excel" does, and prints on one line what
// bench/ventana prints for the Qt window: the milliseconds until the first rows are painted and
// until the read is in the window, the rows and their text bytes, the peak and current memory,
// and the instant at which the window starts to close. Run under Wine with a display.
#include <windows.h>

#include <commctrl.h>
#include <psapi.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "apoyo/registro_memoria.h"
#include "apoyo/servicios_prueba.h"
#include "app-win32/frm_principal.h"
#include "import/importar_manifiesto.h"

namespace {

using namespace manifiesto;
using Reloj = std::chrono::steady_clock;

double Milisegundos(Reloj::time_point desde) {
    return std::chrono::duration<double, std::milli>(Reloj::now() - desde).count();
}

// Runs the messages waiting, as the window's loop does; `cada` after each: while a workbook is
// read the queue may never be empty.
void Bombear(const std::function<void()>& cada = {}) {
    MSG mensaje;
    while (PeekMessageW(&mensaje, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&mensaje);
        DispatchMessageW(&mensaje);
        if (cada)
            cada();
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "Uso: bench_ventana_win32 LIBRO\n");
        return 2;
    }
    const std::string libro = argv[1];
    INITCOMMONCONTROLSEX controles{sizeof(controles), ICC_LISTVIEW_CLASSES | ICC_PROGRESS_CLASS};
    InitCommonControlsEx(&controles);

    RegistroEnMemoria registro;
    ServiciosVentana servicios = prueba::ServiciosDePrueba(registro, "C:\\no-existe");
    servicios.importar = [](const std::string& ruta, SumideroGuias& filas,
                            const ConfiguracionRegional& regional, ProgresoLectura* progreso,
                            const ClaveSecreta* clave) {
        ImportarManifiesto(ruta, filas, regional, progreso, clave);
    };
    win32::Modales modales;
    modales.cajaError = [](HWND, const std::string&, const std::string& texto, const std::string&) {
        std::fprintf(stderr, "%s\n", texto.c_str());
    };
    modales.ejecutarDialogo = [](win32::TfrmDatos&) { return IDCANCEL; };
    modales.abrir = [&libro](HWND) { return std::optional<std::string>(libro); };
    modales.menu = [](HWND, HMENU, POINT) {};

    auto ventana = std::make_unique<win32::TfrmPrincipal>(std::move(servicios), std::move(modales));
    ventana->Mostrar();
    Bombear();

    const auto inicio = Reloj::now();
    ventana->Logica().btnExcelClick();
    double primeras = -1;
    // The first rows count once the window has drawn them, which it does as it takes them.
    const auto mirar = [&] {
        if (primeras < 0 && ventana->Guias().Cantidad() > 0)
            primeras = Milisegundos(inicio);
    };
    while (ventana->Logica().Leyendo()) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
        Bombear(mirar);
    }
    Bombear();
    UpdateWindow(ventana->lista);
    const double lista = Milisegundos(inicio);
    if (primeras < 0)
        primeras = lista;

    const ListaGuias& guias = ventana->Guias();
    std::uint64_t texto = 0;
    for (int i = 0; i < guias.Cantidad(); ++i)
        texto += guias.Fila(i).Textos().size();
    PROCESS_MEMORY_COUNTERS memoria{};
    GetProcessMemoryInfo(GetCurrentProcess(), &memoria, sizeof(memoria));

    FILETIME ahora;
    GetSystemTimeAsFileTime(&ahora);
    // From 1601 to 1970 in 100 ns units.
    const double cierre =
        static_cast<double>(
            (static_cast<std::uint64_t>(ahora.dwHighDateTime) << 32 | ahora.dwLowDateTime) -
            116444736000000000ULL) /
        1e7;
    std::printf(
        "primeras %.1f ms, lista %.1f ms, filas %d, texto %llu bytes, pico %llu KiB, "
        "residente %llu KiB, cierre %.6f\n",
        primeras, lista, guias.Cantidad(), static_cast<unsigned long long>(texto),
        static_cast<unsigned long long>(memoria.PeakWorkingSetSize / 1024),
        static_cast<unsigned long long>(memoria.WorkingSetSize / 1024), cierre);
    std::fflush(stdout);
    DestroyWindow(ventana->Ventana());
    // As the program does on close: the window goes, the process ends without freeing the rows.
    std::fflush(nullptr);
    std::_Exit(0);
}
