/*
 * Checks the "Datos" dialog on real Win32 windows, each test building a TfrmDatos over the plain
 * owner window made by the fixture. The tests of layout, tab order and text query the controls
 * directly, without the modal loop. The others post messages first and then call MostrarModal,
 * which takes them from the thread's queue, so every such test must also queue something that
 * closes the dialog or the call would not return. What is true only while the loop runs is read by
 * a subclass procedure on the dialog, stored in a local through a pointer, and asserted after the
 * loop ends.
 */
#include <windows.h>

#include <commctrl.h>

#include <gtest/gtest.h>

#include "app-win32/frm_datos.h"
#include "entorno_ventana.h"

namespace manifiesto::prueba {
namespace {

using win32::TfrmDatos;
using Geo = std::vector<int>;

// The dialog over a plain owner window, as the main window opens it.
class FrmDatosWin32 : public testing::Test {
  protected:
    void SetUp() override {
        dueno = CreateWindowExW(0, L"STATIC", L"dueño", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 200, 100,
                                nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    }
    // The dialogs are locals of the test bodies, so they go out of scope before their owner is
    // destroyed here.
    void TearDown() override { DestroyWindow(dueno); }
    HWND dueno = nullptr;
};

TEST_F(FrmDatosWin32, TituloTamanoCajasYEtiquetasEnSuLugar) {
    TfrmDatos d(dueno);
    EXPECT_EQ(TextoAncho(d.Ventana()), L"Datos");
    EXPECT_EQ(GetWindow(d.Ventana(), GW_OWNER), dueno);
    RECT cliente{};
    GetClientRect(d.Ventana(), &cliente);
    EXPECT_EQ(cliente.right, 391);
    EXPECT_EQ(cliente.bottom, 270);
    // The frame has a maximize box but no sizing border, so the two styles are checked separately.
    const LONG_PTR estilo = GetWindowLongPtrW(d.Ventana(), GWL_STYLE);
    EXPECT_TRUE(estilo & WS_SYSMENU);
    EXPECT_TRUE(estilo & WS_MINIMIZEBOX);
    EXPECT_TRUE(estilo & WS_MAXIMIZEBOX);
    EXPECT_FALSE(estilo & WS_THICKFRAME);
    RECT marco{};
    GetWindowRect(d.Ventana(), &marco);
    // The tolerance of 1 absorbs the integer divisions: an odd sum of edges or an odd screen width
    // loses half a pixel. Only the horizontal centre is compared.
    EXPECT_NEAR((marco.left + marco.right) / 2, GetSystemMetrics(SM_CXSCREEN) / 2, 1);

    // Places are {left, top, width, height}, in the order of d.Cajas(). The same index picks the
    // label's text and top in the two arrays below.
    const Geo cajas[] = {{101, 13, 164, 21}, {101, 37, 98, 21},   {101, 58, 98, 21},
                         {101, 85, 164, 21}, {101, 109, 280, 21}, {101, 134, 98, 21},
                         {101, 158, 98, 21}, {101, 182, 280, 21}, {101, 206, 280, 21}};
    const std::wstring etiquetas[] = {L"AWD:",    L"Pais:",          L"Ciudad:",
                                      L"Master:", L"Consignatario:", L"Bultos:",
                                      L"Kilos:",  L"Descripción:",   L"Embarcador:"};
    // The tops are listed rather than derived from the boxes because the offset is not constant:
    // the first label is at 16 for a box at 13, three pixels lower, but the third is at 64 for a
    // box at 58, six lower.
    const int arribaEtiquetas[] = {16, 40, 64, 88, 112, 137, 161, 185, 209};
    for (std::size_t i = 0; i < 9; ++i) {
        SCOPED_TRACE(i);
        const HWND caja = d.Cajas()[i];
        EXPECT_EQ(Geometria(caja), cajas[i]);
        EXPECT_TRUE(GetWindowLongPtrW(caja, GWL_STYLE) & ES_UPPERCASE);
        EXPECT_EQ(TextoAncho(caja), L"");
        EXPECT_EQ(CaraDeFuente(caja), L"Tahoma");
        EXPECT_EQ(TextoAncho(d.etiquetas[i]), etiquetas[i]);
        const Geo etiqueta = Geometria(d.etiquetas[i]);
        // Left, top and height are compared; the label's width is not.
        EXPECT_EQ(etiqueta[0], 16);
        EXPECT_EQ(etiqueta[1], arribaEtiquetas[i]);
        EXPECT_EQ(etiqueta[3], 13);
    }
    EXPECT_EQ(TextoAncho(d.btnAceptar), L"Guardar");
    EXPECT_EQ(Geometria(d.btnAceptar), (Geo{308, 237, 75, 25}));
    // BS_PUSHBUTTON is zero, so it cannot be tested as a bit: the type field is masked out and
    // compared whole. A default button would have BS_DEFPUSHBUTTON there.
    EXPECT_EQ(GetWindowLongPtrW(d.btnAceptar, GWL_STYLE) & BS_TYPEMASK, BS_PUSHBUTTON);
}

// Asks the dialog manager for the next tab stop from each control in turn, without moving the
// focus. The list ends in txtAWD again, which proves that the order wraps from the button to the
// first box.
TEST_F(FrmDatosWin32, ElTabuladorSigueLasCajasYTerminaEnGuardar) {
    TfrmDatos d(dueno);
    HWND anterior = d.txtAWD;
    for (const HWND siguiente :
         {d.txtPais, d.txtCiudad, d.txtMaster, d.txtConsignatario, d.txtBultos, d.txtKilos,
          d.txtDescripcion, d.txtEmbarcador, d.btnAceptar, d.txtAWD}) {
        EXPECT_EQ(GetNextDlgTabItem(d.Ventana(), anterior, FALSE), siguiente);
        anterior = siguiente;
    }
}

TEST_F(FrmDatosWin32, LasCajasPonenEnMayusculasLoQueRecibenSinLimite) {
    TfrmDatos d(dueno);
    SetWindowTextW(d.txtConsignatario, L"importadora ñandú s.a.");
    EXPECT_EQ(TextoAncho(d.txtConsignatario), L"IMPORTADORA ÑANDÚ S.A.");
    const std::wstring largo(400, L'x');
    // WM_SETTEXT is not held back by an edit control's text limit, but typed characters are. So
    // 400 characters are set and one more is typed: a length of 401 shows that the typed one was
    // accepted too.
    SetWindowTextW(d.txtDescripcion, largo.c_str());
    SendMessageW(d.txtDescripcion, WM_CHAR, L'y', 1);
    EXPECT_EQ(TextoAncho(d.txtDescripcion).size(), 401u);
}

// The real modal loop, fed beforehand with what the user does.
TEST_F(FrmDatosWin32, EnterYEscapeNoCierranYLaCruzDaCancelar) {
    TfrmDatos d(dueno);
    // The dialog manager turns Enter and Escape into IDOK and IDCANCEL commands, which must not
    // end this dialog.
    for (const UINT tecla : {VK_RETURN, VK_ESCAPE}) {
        PostMessageW(d.txtAWD, WM_KEYDOWN, tecla, 1);
        PostMessageW(d.txtAWD, WM_KEYUP, tecla, static_cast<LPARAM>(0xC0000001));
    }
    PostMessageW(d.Ventana(), WM_APP, 0, 0);  // a marker: both keys have been handled
    // The system menu's close command, as the caption's cross sends it. It is queued last, so the
    // marker is handled while the dialog is still open.
    PostMessageW(d.Ventana(), WM_SYSCOMMAND, SC_CLOSE, 0);
    bool abiertoTrasLasTeclas = false;
    // Nothing posted above is dispatched until MostrarModal runs its loop, so installing the
    // subclass now is early enough. A callback for SetWindowSubclass cannot capture, hence the
    // flag's address travels as reference data.
    SetWindowSubclass(
        d.Ventana(),
        [](HWND ventana, UINT mensaje, WPARAM wParam, LPARAM lParam, UINT_PTR,
           DWORD_PTR datos) -> LRESULT {
            if (mensaje == WM_APP) {
                *reinterpret_cast<bool*>(datos) = IsWindowVisible(ventana) != FALSE;
                return 0;
            }
            return DefSubclassProc(ventana, mensaje, wParam, lParam);
        },
        1, reinterpret_cast<DWORD_PTR>(&abiertoTrasLasTeclas));
    EXPECT_EQ(d.MostrarModal(), IDCANCEL);
    EXPECT_TRUE(abiertoTrasLasTeclas);
    // Closing hides the window while d still exists, and the owner must take input again.
    EXPECT_FALSE(IsWindowVisible(d.Ventana()));
    EXPECT_TRUE(IsWindowEnabled(dueno));
}

// As the dialog manager enters a box with Tab, and as the Qt dialog opens: the first box's
// text is selected, so that typing replaces it. The caption has the program's icon.
TEST_F(FrmDatosWin32, AlAbrirElTextoDeLaPrimeraCajaQuedaSeleccionadoYElIconoEsElDelPrograma) {
    TfrmDatos d(dueno);
    // With LR_SHARED, loading the same resource at the same size gives the same handle, which is
    // what lets the icons be compared by handle.
    const auto icono = reinterpret_cast<HICON>(
        LoadImageW(GetModuleHandleW(nullptr), L"MAINICON", IMAGE_ICON,
                   GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), LR_SHARED));
    ASSERT_NE(icono, nullptr);
    EXPECT_EQ(reinterpret_cast<HICON>(SendMessageW(d.Ventana(), WM_GETICON, ICON_SMALL, 0)), icono);
    SetWindowTextW(d.txtAWD, L"04512345675");
    SetWindowTextW(d.txtPais, L"CL");
    // The initial values differ from the expected ones (a null focus, a selection from 1 to 0), so
    // the test fails if the marker is never handled.
    struct AlEntrar {
        HWND foco = nullptr;
        DWORD inicio = 1, fin = 0;
        HWND caja = nullptr;
    } visto;
    visto.caja = d.txtAWD;
    PostMessageW(d.Ventana(), WM_APP, 0, 0);  // handled once the loop runs
    PostMessageW(d.Ventana(), WM_SYSCOMMAND, SC_CLOSE, 0);
    SetWindowSubclass(
        d.Ventana(),
        [](HWND ventana, UINT mensaje, WPARAM wParam, LPARAM lParam, UINT_PTR,
           DWORD_PTR datos) -> LRESULT {
            if (mensaje == WM_APP) {
                auto& v = *reinterpret_cast<AlEntrar*>(datos);
                v.foco = GetFocus();
                // EM_GETSEL writes the start and the end of the selection through the two
                // pointers. The text set in txtAWD has 11 characters, so a full selection reads 0
                // and 11.
                SendMessageW(v.caja, EM_GETSEL, reinterpret_cast<WPARAM>(&v.inicio),
                             reinterpret_cast<LPARAM>(&v.fin));
                return 0;
            }
            return DefSubclassProc(ventana, mensaje, wParam, lParam);
        },
        2, reinterpret_cast<DWORD_PTR>(&visto));
    EXPECT_EQ(d.MostrarModal(), IDCANCEL);
    EXPECT_EQ(visto.foco, d.txtAWD);
    EXPECT_EQ(visto.inicio, 0u);
    EXPECT_EQ(visto.fin, 11u);
}

TEST_F(FrmDatosWin32, GuardarCierraConOkTambienConEnterSobreElBoton) {
    {
        TfrmDatos d(dueno);
        // Posted, not sent, so that the click arrives once the modal loop is running.
        PostMessageW(d.btnAceptar, BM_CLICK, 0, 0);
        EXPECT_EQ(d.MostrarModal(), IDOK);
    }
    {
        TfrmDatos d(dueno);
        ShowWindow(d.Ventana(), SW_SHOW);
        SetFocus(d.btnAceptar);
        PostMessageW(d.btnAceptar, WM_KEYDOWN, VK_RETURN, 1);
        // MostrarModal puts the focus in txtAWD first: the key goes after it.
        PostMessageW(d.Ventana(), WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(d.btnAceptar), TRUE);
        // WM_NEXTDLGCTL with TRUE as lParam takes wParam as the control to focus. This key is
        // queued behind it, so the button has the focus when Enter is handled.
        PostMessageW(d.btnAceptar, WM_KEYDOWN, VK_RETURN, 1);
        EXPECT_EQ(d.MostrarModal(), IDOK);
    }
}

TEST_F(FrmDatosWin32, MientrasEstaAbiertoElDuenoNoRecibeEntrada) {
    TfrmDatos d(dueno);
    // Starts as true, so the final check fails if the timer's handler never runs.
    bool duenoHabilitado = true;
    PostMessageW(d.Ventana(), WM_NULL, 0, 0);
    // Checked from inside the loop through a timer on the dialog.
    SetTimer(d.Ventana(), 7, 1, nullptr);
    SetWindowSubclass(
        d.Ventana(),
        [](HWND ventana, UINT mensaje, WPARAM wParam, LPARAM lParam, UINT_PTR,
           DWORD_PTR datos) -> LRESULT {
            if (mensaje == WM_TIMER && wParam == 7) {
                // One reading is enough. The timer is stopped, the owner's state is stored, and
                // WM_CLOSE is posted so that the loop ends with IDCANCEL.
                KillTimer(ventana, 7);
                *reinterpret_cast<bool*>(datos) = IsWindowEnabled(GetWindow(ventana, GW_OWNER));
                PostMessageW(ventana, WM_CLOSE, 0, 0);
                return 0;
            }
            return DefSubclassProc(ventana, mensaje, wParam, lParam);
        },
        2, reinterpret_cast<DWORD_PTR>(&duenoHabilitado));
    EXPECT_EQ(d.MostrarModal(), IDCANCEL);
    EXPECT_FALSE(duenoHabilitado);
    // The owner is disabled only for the length of the call.
    EXPECT_TRUE(IsWindowEnabled(dueno));
}

}  // namespace
}  // namespace manifiesto::prueba
