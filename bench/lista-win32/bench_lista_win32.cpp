// The Win32 waybill list with many rows: the end of a read (the rows and their checks, made on
// the reading thread, put in at once; the owner-data count is set) and the first paint after it,
// then scrolling to the end, unticking everything and clearing. Prints milliseconds; run under Wine
// with a display (README.md).
#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "apoyo/registro_memoria.h"
#include "apoyo/servicios_prueba.h"
#include "app-win32/frm_principal.h"

namespace {

using namespace manifiesto;
using Reloj = std::chrono::steady_clock;

double Milisegundos(Reloj::time_point desde, Reloj::time_point hasta) {
    return std::chrono::duration<double, std::milli>(hasta - desde).count();
}

// Every row is ticked and differs from the others only in its caption, 045-10000000 onwards, so
// each round works on the same data.
std::vector<FilaGuia> Filas(int cantidad) {
    std::vector<FilaGuia> filas;
    filas.reserve(static_cast<std::size_t>(cantidad));
    for (int i = 0; i < cantidad; ++i) {
        FilaGuia fila("045-" + std::to_string(10000000 + i));
        for (const char* texto :
             {"CL", "SCL", "045-99887766", "IMPORTADORA DEL SUR SOCIEDAD ANONIMA", "12", "345.5",
              "REPUESTOS PARA MAQUINARIA AGRICOLA", "EXPORTADORA ANDINA LIMITADA"})
            fila.AgregarSubItem(texto);
        fila.Marcar(true);
        filas.push_back(std::move(fila));
    }
    return filas;
}

// Handles what is queued and returns: PeekMessageW does not wait when the queue is empty, as
// GetMessageW would.
void Bombear() {
    MSG mensaje;
    while (PeekMessageW(&mensaje, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&mensaje);
        DispatchMessageW(&mensaje);
    }
}

// Answers in place of the modal windows, so that none stops the run to wait for a user: errors go
// to standard error, the dialog counts as cancelled, no file is chosen and no menu opens.
win32::Modales ModalesMudos() {
    win32::Modales modales;
    modales.cajaError = [](HWND, const std::string&, const std::string& texto, const std::string&) {
        std::fprintf(stderr, "%s\n", texto.c_str());
    };
    modales.ejecutarDialogo = [](win32::TfrmDatos&) { return IDCANCEL; };
    modales.abrir = [](HWND) { return std::optional<std::string>(); };
    modales.menu = [](HWND, HMENU, POINT) {};
    return modales;
}

// Takes its own copy to sort, so the caller's order stays. For an even count it gives the upper of
// the two middle values: of four, the third smallest. It needs at least one value.
double Mediana(std::vector<double> valores) {
    std::sort(valores.begin(), valores.end());
    return valores[valores.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    const int cantidad = argc > 1 ? std::atoi(argv[1]) : 100000;
    const int vueltas = argc > 2 ? std::atoi(argv[2]) : 5;
    // Registers the list view and progress bar classes, which must exist before a window creates
    // such controls.
    INITCOMMONCONTROLSEX controles{sizeof(controles), ICC_LISTVIEW_CLASSES | ICC_PROGRESS_CLASS};
    InitCommonControlsEx(&controles);

    RegistroEnMemoria registro;
    win32::TfrmPrincipal ventana(prueba::ServiciosDePrueba(registro, "C:\\no-existe"),
                                 ModalesMudos());
    // Shown and its messages handled before the rounds, so that the window's first layout and
    // painting do not count in the first one.
    ventana.Mostrar();
    Bombear();

    std::vector<double> llenado, primerPintado, alFinal, desmarcar, limpiar;
    for (int vuelta = 0; vuelta < vueltas; ++vuelta) {
        // What the reading thread hands over, made before the clock starts.
        std::vector<FilaGuia> filas = Filas(cantidad);
        RevisionGuias revision;
        // The checks read the rows, so they are gathered before ColocarLectura is given both by
        // move.
        revision.Reservar(cantidad);
        for (const FilaGuia& fila : filas)
            revision.Agregar(FilaRevision(fila));
        // Each reading of the clock ends one step and starts the next, so nothing may be put
        // between them without being charged to a step.
        const auto t0 = Reloj::now();
        ventana.Logica().ColocarLectura(std::move(filas), std::move(revision));
        const auto t1 = Reloj::now();
        // UpdateWindow sends WM_PAINT straight to the list when part of it is invalid, without
        // going through the queue; the painting therefore falls between t1 and t2.
        UpdateWindow(ventana.lista);
        const auto t2 = Reloj::now();
        // Rows count from 0, hence the last is cantidad - 1; FALSE asks for the whole row to be
        // visible, not just a part.
        SendMessageW(ventana.lista, LVM_ENSUREVISIBLE, static_cast<WPARAM>(cantidad - 1), FALSE);
        UpdateWindow(ventana.lista);
        const auto t3 = Reloj::now();
        ventana.Logica().Desmarcartodos1Click();
        UpdateWindow(ventana.lista);
        const auto t4 = Reloj::now();
        // The last timed step also empties the list for the next round.
        ventana.Guias().Limpiar();
        UpdateWindow(ventana.lista);
        const auto t5 = Reloj::now();
        // Messages still queued are handled after the last clock reading, outside every figure.
        Bombear();
        llenado.push_back(Milisegundos(t0, t1));
        primerPintado.push_back(Milisegundos(t1, t2));
        alFinal.push_back(Milisegundos(t2, t3));
        desmarcar.push_back(Milisegundos(t3, t4));
        limpiar.push_back(Milisegundos(t4, t5));
    }
    std::printf("lista Win32, %d filas, mediana de %d vueltas (ms)\n", cantidad, vueltas);
    std::printf("  llenar (fin de una lectura)  %8.2f\n", Mediana(llenado));
    std::printf("  primer pintado               %8.2f\n", Mediana(primerPintado));
    // The sum of two medians, which may come from different rounds, not the median of each round's
    // sum.
    std::printf("  llenar y pintar              %8.2f\n",
                Mediana(llenado) + Mediana(primerPintado));
    std::printf("  ir a la última y pintar      %8.2f\n", Mediana(alFinal));
    std::printf("  desmarcar todas y pintar     %8.2f\n", Mediana(desmarcar));
    std::printf("  limpiar y pintar             %8.2f\n", Mediana(limpiar));
    return 0;
}
