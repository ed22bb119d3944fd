// The window's later duties: the read on a worker thread that can be stopped, the status line,
// marked rows with their reasons, and work posted from other threads.
#include <windows.h>

#include <commctrl.h>

#include <atomic>
#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "apoyo/directorio_temporal.h"
#include "app-win32/controles.h"
#include "app-win32/vista_guias.h"
#include "base/texto_ancho.h"
#include "entorno_ventana.h"
#include "export/corrida_exportacion.h"

namespace manifiesto::prueba {
namespace {

using win32::TfrmPrincipal;
using win32::VistaGuias;

// Sub-item texts in column order after the title, so index 3 is the consignee and index 5 the
// kilos. Tests that need a row with a warning blank index 3, and the one that needs a refused
// export writes a word at index 5. The empty text at index 2 raises no warning by itself.
const std::vector<std::string> kOcho = {"CL", "SCL", "", "IMPORTADORA", "1", "2", "DESC", "EMB"};

// What the list's custom drawing gives a row.
COLORREF FondoDeFila(TfrmPrincipal& v, int fila) {
    // The notification is built by hand and sent to the parent window, as the list would do while
    // painting. No device context is given, so only the colour the handler chooses can be read,
    // not anything drawn.
    NMLVCUSTOMDRAW pintura{};
    pintura.nmcd.hdr.hwndFrom = v.lista;
    pintura.nmcd.hdr.idFrom = TfrmPrincipal::kIdLista;
    pintura.nmcd.hdr.code = NM_CUSTOMDRAW;
    pintura.nmcd.dwDrawStage = CDDS_ITEMPREPAINT;
    pintura.nmcd.dwItemSpec = static_cast<DWORD_PTR>(fila);
    // Starting from the default lets a row that the handler leaves alone come back as CLR_DEFAULT,
    // which the tests compare against.
    pintura.clrTextBk = CLR_DEFAULT;
    SendMessageW(v.Ventana(), WM_NOTIFY, TfrmPrincipal::kIdLista,
                 reinterpret_cast<LPARAM>(&pintura));
    return pintura.clrTextBk;
}

// Asks the window for a row's tip the way the list does. The send is synchronous, so the handler
// has written into the local buffer before it is copied into the result; a handler that writes
// nothing gives an empty string.
std::wstring ConsejoDeFila(TfrmPrincipal& v, int fila) {
    wchar_t texto[512] = L"";
    NMLVGETINFOTIPW pedido{};
    pedido.hdr.hwndFrom = v.lista;
    pedido.hdr.idFrom = TfrmPrincipal::kIdLista;
    pedido.hdr.code = LVN_GETINFOTIPW;
    pedido.iItem = fila;
    pedido.pszText = texto;
    pedido.cchTextMax = 512;
    SendMessageW(v.Ventana(), WM_NOTIFY, TfrmPrincipal::kIdLista,
                 reinterpret_cast<LPARAM>(&pedido));
    return texto;
}

TEST(NovedadesWin32, LaLecturaVaEnOtroHiloYEscapeLaDetieneConLasFilasLeidas) {
    EntornoVentana entorno;
    // Written by the reading thread and polled by the test's thread, hence atomic.
    std::atomic<bool> empezo = false;
    entorno.dependencias.modales.abrir = [](HWND) {
        return std::optional<std::string>("C:\\libro.xlsx");
    };
    // Stands in for the real import: it hands over one full ticked row, reports half the progress
    // and then stays busy until it is cancelled, so the test can look at the window in the middle
    // of a read.
    entorno.dependencias.importar = [&](const std::string&, SumideroGuias& filas,
                                        const ConfiguracionRegional&, ProgresoLectura* progreso,
                                        const ClaveSecreta*) {
        filas.NuevaFila("045-1", 5);
        for (const std::string& texto : kOcho)
            filas.AgregarSubItem(texto);
        filas.MarcarUltima();
        progreso->Avance(50, 100);
        empezo = true;
        // Throwing is how a stopped read ends. The row handed over before it must survive, which
        // the item count of 1 checks at the end.
        while (!progreso->Cancelado())
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        throw LecturaCancelada();
    };
    TfrmPrincipal& v = entorno.Crear();
    SendMessageW(v.btnExcel, BM_CLICK, 0, 0);
    // The click has already returned while the reader is still looping. If the import ran on the
    // window's thread, the click would never return and this line would not be reached.
    while (!empezo)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    Bombear();
    EXPECT_TRUE(v.Logica().Leyendo());
    EXPECT_EQ(TextoAncho(v.btnExcel), L"Detener");
    // Avance(50, 100) is 50 of 100, so the bar stands at 50.
    EXPECT_EQ(SendMessageW(v.barra, PBM_GETPOS, 0, 0), 50);
    EXPECT_EQ(GetFocus(), v.txtVuelo);

    Tecla(v.Ventana(), v.txtVuelo, VK_ESCAPE);
    // The wait comes before the pumping, so that whatever the worker posted as it ended is already
    // queued when Bombear runs and the checks below see the final state.
    v.Logica().EsperarLectura();
    Bombear();
    EXPECT_FALSE(v.Logica().Leyendo());
    EXPECT_EQ(TextoAncho(v.btnExcel), L"Excel");
    EXPECT_EQ(SendMessageW(v.lista, LVM_GETITEMCOUNT, 0, 0), 1);
    EXPECT_TRUE(IsWindowEnabled(v.btnProcesar));
}

TEST(NovedadesWin32, LaLineaDeEstadoEstaEnElPanelYCuentaLasGuias) {
    EntornoVentana entorno;
    TfrmPrincipal& v = entorno.Crear();
    EXPECT_EQ(GetParent(v.labEstado), v.Panel1);
    AgregarFilaCompleta(v.Guias(), "045-1", kOcho);
    AgregarFilaCompleta(v.Guias(), "045-2", kOcho, false);
    const std::wstring estado = TextoAncho(v.labEstado);
    // A result of 0 from rfind limited to position 0 means that the line begins with this text;
    // what follows it is not checked here. One of the two rows was added unticked, hence the
    // singular "marcada".
    EXPECT_EQ(estado.rfind(L"2 guías, 1 marcada", 0), 0u) << DesdeAncho(estado);
    const std::vector<int> lugar = Geometria(v.labEstado);
    EXPECT_EQ(lugar[0], 16);
    EXPECT_EQ(lugar[1], 2);
}

TEST(NovedadesWin32, UnaFilaConAvisosTieneColorYSusRazonesEnElConsejo) {
    EntornoVentana entorno;
    TfrmPrincipal& v = entorno.Crear();
    AgregarFilaCompleta(v.Guias(), "045-1", kOcho);
    std::vector<std::string> sinConsignatario = kOcho;
    sinConsignatario[3] = "";
    AgregarFilaCompleta(v.Guias(), "045-2", sinConsignatario);
    // Fatal on purpose: without the warning mark, the colour and tip checks below would say
    // nothing useful.
    ASSERT_EQ(v.Logica().MarcaDeFila(1), AnotacionesFilas::Marca::Aviso);
    EXPECT_EQ(FondoDeFila(v, 1), VistaGuias::kColorAviso);
    EXPECT_FALSE(ConsejoDeFila(v, 1).empty());
    EXPECT_EQ(ConsejoDeFila(v, 1), AAncho(v.Logica().TextoDeFila(1)));
    EXPECT_EQ(FondoDeFila(v, 0), static_cast<COLORREF>(CLR_DEFAULT));
    EXPECT_EQ(ConsejoDeFila(v, 0), L"");
}

// The centre of a row in the list's client area.
POINT CentroDeFila(TfrmPrincipal& v, int fila) {
    // LVM_GETITEMRECT reads from the left field which part of the row is wanted, then overwrites
    // the whole rectangle. A row from y 20 to 37 gives 28 as its centre.
    RECT renglon{};
    renglon.left = LVIR_BOUNDS;
    SendMessageW(v.lista, LVM_GETITEMRECT, static_cast<WPARAM>(fila),
                 reinterpret_cast<LPARAM>(&renglon));
    return POINT{(renglon.left + renglon.right) / 2, (renglon.top + renglon.bottom) / 2};
}

// The mouse over a row, as the list gets it: the tooltip follows it and, after the pause, shows
// that row's reasons, the same the Qt list shows; over a row without reasons it shows nothing.
TEST(NovedadesWin32, ElRatonSobreUnaFilaConAvisosMuestraSusRazonesEnUnConsejo) {
    EntornoVentana entorno;
    TfrmPrincipal& v = entorno.Crear();
    AgregarFilaCompleta(v.Guias(), "045-1", kOcho);
    std::vector<std::string> sinConsignatario = kOcho;
    sinConsignatario[3] = "";
    AgregarFilaCompleta(v.Guias(), "045-2", sinConsignatario);
    const HWND consejo = v.VistaDeGuias().Consejo();
    ASSERT_NE(consejo, nullptr);
    EXPECT_EQ(ClaseDe(consejo), L"tooltips_class32");
    // An empty text here would send the cases for row 1 down the branch that expects no tip, and
    // the test would pass without showing one.
    ASSERT_FALSE(v.Logica().TextoDeFila(1).empty());

    struct Caso {
        int fila;
        std::wstring texto;
    };
    // Row 1 comes twice, so that the tip must also return after a row without reasons has emptied
    // it.
    const Caso casos[] = {
        {1, AAncho(v.Logica().TextoDeFila(1))}, {0, L""}, {1, AAncho(v.Logica().TextoDeFila(1))}};
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.fila);
        POINT punto = CentroDeFila(v, caso.fila);
        POINT pantalla = punto;
        ClientToScreen(v.lista, &pantalla);
        // The real cursor, in screen coordinates, and the posted message, in the list's client
        // coordinates, must name the same point, since the tooltip may consult either.
        SetCursorPos(pantalla.x, pantalla.y);
        PostMessageW(v.lista, WM_MOUSEMOVE, 0, MAKELPARAM(punto.x, punto.y));
        Bombear();
        EXPECT_EQ(v.VistaDeGuias().TextoConsejo(), caso.texto);
        if (!caso.texto.empty()) {
            // Bounded, so that a tip that never shows ends the wait.
            const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(5);
            // The tooltip's pause runs on timer messages of this thread, so the loop has to keep
            // pumping; sleeping alone would never show it.
            while (!IsWindowVisible(consejo) && std::chrono::steady_clock::now() < limite) {
                Bombear();
                Sleep(20);
            }
            EXPECT_TRUE(IsWindowVisible(consejo));
        } else {
            EXPECT_FALSE(IsWindowVisible(consejo));
        }
        // Hides the tip before the next case, so that one left over from this row cannot satisfy
        // the next visibility check.
        SendMessageW(consejo, TTM_POP, 0, 0);
    }

    // Corrected, the row has nothing more to say.
    v.Guias().ReemplazarSubItem(1, 3, "IMPORTADORA");
    // The mouse has not moved since the last case, which ended on row 1, so the text has to go
    // because of the data change alone.
    EXPECT_EQ(v.VistaDeGuias().TextoConsejo(), L"");
}

// The line is drawn whole at once, however much longer the new text is than the old.
TEST(NovedadesWin32, TrasProcesarLaLineaDeEstadoSeDibujaEntera) {
    // Declared before the environment and so destroyed after it: the directory outlives the window
    // that exports into it.
    DirectorioTemporal directorio;
    EntornoVentana entorno;
    entorno.PonerDirectorio(directorio.Texto());
    entorno.dependencias.exportar = EjecutarExportacion;
    TfrmPrincipal& v = entorno.Crear();
    Escribir(v.txtVuelo, L"xx1234");
    AgregarFilaCompleta(v.Guias(), "045-1", kOcho);
    Bombear();
    // Width of the line before the export, taken once the pending painting is done. The test means
    // something only if the new text is wider, which is asserted below.
    const int antes = Geometria(v.labEstado)[2];
    SendMessageW(v.btnProcesar, BM_CLICK, 0, 0);
    // No message pumped: the export ran on the window's thread and the line is on the screen.
    const std::wstring estado = TextoAncho(v.labEstado);
    ASSERT_NE(estado.find(L"exportada"), std::wstring::npos) << DesdeAncho(estado);
    const std::vector<int> lugar = Geometria(v.labEstado);
    ASSERT_GT(lugar[2], antes);
    RECT pendiente{};
    // GetUpdateRect returns zero when nothing is waiting to be painted. The panel is checked too,
    // because the label lies on it.
    EXPECT_FALSE(GetUpdateRect(v.labEstado, &pendiente, FALSE));
    EXPECT_FALSE(GetUpdateRect(v.Panel1, &pendiente, FALSE));
    // Ink in the text's last columns: its end ("14:05") is drawn.
    const HDC dc = GetDC(v.labEstado);
    // The corner pixel serves as the background colour; any pixel that differs from it counts as
    // ink.
    const COLORREF fondo = GetPixel(dc, 0, 0);
    bool tinta = false;
    // Scans the last six columns from top to bottom and stops at the first ink. For a width of 200
    // these are x 194 to 199.
    for (int x = lugar[2] - 6; x < lugar[2] && !tinta; ++x) {
        for (int y = 0; y < lugar[3] && !tinta; ++y)
            tinta = GetPixel(dc, x, y) != fondo;
    }
    ReleaseDC(v.labEstado, dc);
    EXPECT_TRUE(tinta);
}

// The window logic decides what a failed export leaves on the status line; the window shows it.
TEST(NovedadesWin32, UnaExportacionFallidaSeLeeEnLaLineaDeEstado) {
    DirectorioTemporal directorio;
    EntornoVentana entorno;
    // A folder that was never created makes the real export fail.
    entorno.PonerDirectorio((directorio.Ruta() / "no-existe").string());
    entorno.dependencias.exportar = EjecutarExportacion;
    TfrmPrincipal& v = entorno.Crear();
    Escribir(v.txtVuelo, L"xx1234");
    AgregarFilaCompleta(v.Guias(), "045-1", kOcho);
    SendMessageW(v.btnProcesar, BM_CLICK, 0, 0);
    Bombear();
    ASSERT_EQ(entorno.cajas.size(), 1u);
    const std::string estado = DesdeAncho(TextoAncho(v.labEstado));
    EXPECT_NE(estado.find(" · exportación fallida: " + (directorio.Ruta() / "no-existe").string()),
              std::string::npos)
        << estado;
    // The label is exactly as wide as its text, so the long failure message is not cut.
    EXPECT_EQ(Geometria(v.labEstado)[2], static_cast<int>(win32::MedidaDelTexto(v.labEstado).cx));
    // Unticking the row is the next action: the failure goes.
    v.Guias().Marcar(0, false);
    EXPECT_EQ(DesdeAncho(TextoAncho(v.labEstado)).find("fallida"), std::string::npos);
}

TEST(NovedadesWin32, LaFilaQueLaExportacionRechazaSeMarcaSeSeleccionaYSeMuestra) {
    DirectorioTemporal directorio;
    EntornoVentana entorno;
    entorno.PonerDirectorio(directorio.Texto());
    entorno.dependencias.exportar = EjecutarExportacion;
    TfrmPrincipal& v = entorno.Crear();
    Escribir(v.txtVuelo, L"xx1234");
    std::vector<FilaGuia> filas;
    for (int i = 0; i < 80; ++i) {
        std::vector<std::string> textos = kOcho;
        // Only row 70 has kilos that are not a number. It lies far down the list, so showing it
        // takes scrolling.
        if (i == 70)
            textos[5] = "doce";
        filas.push_back(FilaGuia("045-" + std::to_string(i)));
        for (const std::string& texto : textos)
            filas.back().AgregarSubItem(texto);
        filas.back().Marcar(true);
    }
    v.Guias().Reemplazar(std::move(filas));

    SendMessageW(v.btnProcesar, BM_CLICK, 0, 0);
    Bombear();
    ASSERT_EQ(entorno.cajas.size(), 1u);
    EXPECT_EQ(entorno.cajas[0].titulo, "Error");
    // The refused export leaves no file behind, although 70 good rows come before the bad one.
    EXPECT_TRUE(directorio.Nombres().empty());
    EXPECT_EQ(v.FilaSeleccionada(), 70);
    const auto primera = static_cast<int>(SendMessageW(v.lista, LVM_GETTOPINDEX, 0, 0));
    const auto porPagina = static_cast<int>(SendMessageW(v.lista, LVM_GETCOUNTPERPAGE, 0, 0));
    EXPECT_LE(primera, 70);
    // With the line above, this places row 70 among the fully visible ones: a top row of 60 and 15
    // rows per page cover 60 to 74.
    EXPECT_GT(primera + porPagina, 70);
    EXPECT_EQ(FondoDeFila(v, 70), VistaGuias::kColorRechazo);
    EXPECT_FALSE(ConsejoDeFila(v, 70).empty());
    EXPECT_EQ(FondoDeFila(v, 69), static_cast<COLORREF>(CLR_DEFAULT));
}

TEST(NovedadesWin32, ElTrabajoDeOtrosHilosCorreEnElDeLaVentanaEnOrden) {
    EntornoVentana entorno;
    TfrmPrincipal& v = entorno.Crear();
    const DWORD hiloVentana = GetCurrentThreadId();
    std::vector<int> orden;
    bool enLaVentana = true;
    std::thread otro([&] {
        for (int i = 0; i < 100; ++i)
            v.EnHiloDeVentana([&, i] {
                // The index is captured by value, because the loop variable is gone when the task
                // runs. The vector needs no lock as long as the tasks run on the window's thread,
                // which the flag below verifies: one task elsewhere leaves it false for good.
                orden.push_back(i);
                enLaVentana = enLaVentana && GetCurrentThreadId() == hiloVentana;
            });
    });
    // After the join all 100 tasks are queued, yet none has run, because this thread has not
    // handled messages since.
    otro.join();
    EXPECT_TRUE(orden.empty());
    Bombear();
    ASSERT_EQ(orden.size(), 100u);
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(orden[static_cast<std::size_t>(i)], i);
    EXPECT_TRUE(enLaVentana);
    // A task that fails is reported, and the window goes on.
    v.EnHiloDeVentana([] { throw Error("Falló una tarea"); });
    Bombear();
    ASSERT_EQ(entorno.cajas.size(), 1u);
    EXPECT_EQ(entorno.cajas[0].texto, "Falló una tarea.");
}

}  // namespace
}  // namespace manifiesto::prueba
