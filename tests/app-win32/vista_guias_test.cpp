/*
 * Drives the waybill list with the messages that mouse and keyboard would produce, then compares
 * the rows held in Guias() with what the list control shows for them. The fixture makes a new
 * window for each of its tests; the helpers read cells and ticks through list messages and work
 * out where to click from the item rectangles. Clicks end by pumping messages, so that posted work
 * is done before the checks. Dialogs and message boxes are observed through the environment, which
 * counts them and lets a test answer in the user's place. The last test uses a plain list view of
 * its own to check a behaviour of the platform.
 */
#include <windows.h>

#include <commctrl.h>

#include <chrono>

#include <gtest/gtest.h>

#include "app-win32/frm_datos.h"
#include "app-win32/vista_guias.h"
#include "entorno_ventana.h"

namespace manifiesto::prueba {
namespace {

using win32::TfrmDatos;
using win32::TfrmPrincipal;

// Lower case on purpose: accepting the dialog writes capitals, so a row that still reads "cl" has
// not been touched by it.
const std::vector<std::string> kOcho = {"cl", "scl", "m", "cons", "1", "2", "desc", "emb"};

// The list is owner-data and keeps no texts, so this message makes it ask its parent, and the
// result is what the window answers. Column 0 is the title and column n is sub-item n - 1: column
// 6 shows sub-item 5.
std::wstring Celda(HWND lista, int fila, int columna) {
    wchar_t texto[512] = {};
    LVITEMW pedido{};
    pedido.iSubItem = columna;
    pedido.pszText = texto;
    pedido.cchTextMax = 512;
    SendMessageW(lista, LVM_GETITEMTEXTW, static_cast<WPARAM>(fila),
                 reinterpret_cast<LPARAM>(&pedido));
    return texto;
}

// The check box is a state image kept in bits 12 to 15 of the item state: image 1 is unticked and
// image 2 ticked. The mask leaves selection and focus out of the comparison.
bool MarcaVista(HWND lista, int fila) {
    return SendMessageW(lista, LVM_GETITEMSTATE, static_cast<WPARAM>(fila), LVIS_STATEIMAGEMASK) ==
           INDEXTOSTATEIMAGEMASK(2);
}

// Finds the check box by asking the control instead of assuming its size: it walks from the row's
// left edge towards the label, at mid height, until a hit test lands on the state image.
POINT PuntoDeLaMarca(HWND lista, int fila) {
    RECT renglon{};
    renglon.left = LVIR_BOUNDS;
    SendMessageW(lista, LVM_GETITEMRECT, static_cast<WPARAM>(fila),
                 reinterpret_cast<LPARAM>(&renglon));
    RECT etiqueta{};
    etiqueta.left = LVIR_LABEL;
    SendMessageW(lista, LVM_GETITEMRECT, static_cast<WPARAM>(fila),
                 reinterpret_cast<LPARAM>(&etiqueta));
    LVHITTESTINFO punto{};
    for (int x = renglon.left; x < etiqueta.left; ++x) {
        punto.pt = POINT{x, (renglon.top + renglon.bottom) / 2};
        SendMessageW(lista, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&punto));
        // LVHT_ONITEM combines the icon, label and state image bits, so masking with it and
        // comparing for equality accepts the state image alone.
        if ((punto.flags & LVHT_ONITEM) == LVHT_ONITEMSTATEICON)
            return punto.pt;
    }
    // ADD_FAILURE does not leave the function, as a fatal assertion would need it to return void;
    // the caller goes on with the point (0, 0) and the test is already marked as failed.
    ADD_FAILURE() << "la fila " << fila << " no muestra su casilla";
    return POINT{};
}

POINT PuntoDelTitulo(HWND lista, int fila) {
    RECT etiqueta{};
    etiqueta.left = LVIR_LABEL;
    SendMessageW(lista, LVM_GETITEMRECT, static_cast<WPARAM>(fila),
                 reinterpret_cast<LPARAM>(&etiqueta));
    // Ten pixels inside the label, to the right of the check box, so that a click here selects
    // without ticking.
    return POINT{etiqueta.left + 10, (etiqueta.top + etiqueta.bottom) / 2};
}

void Seleccionar(HWND lista, int fila) {
    LVITEMW estado{};
    // Both bits are set because they do different work: the window's selected row follows the
    // selection, while the keyboard acts on the focused item.
    estado.state = LVIS_SELECTED | LVIS_FOCUSED;
    estado.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessageW(lista, LVM_SETITEMSTATE, static_cast<WPARAM>(fila),
                 reinterpret_cast<LPARAM>(&estado));
}

// Passing WM_LBUTTONDBLCLK sends only the second half of a double click. The first press, which
// would select the row, is missing, so callers select it beforehand.
void Clic(HWND lista, POINT punto, UINT abajo = WM_LBUTTONDOWN) {
    SendMessageW(lista, abajo, MK_LBUTTON, MAKELPARAM(punto.x, punto.y));
    SendMessageW(lista, WM_LBUTTONUP, 0, MAKELPARAM(punto.x, punto.y));
    Bombear();
}

class VistaGuiasWin32 : public testing::Test {
  protected:
    void SetUp() override {
        // The environment owns the window; the pointer and the list handle are borrowed and are
        // not released here.
        v = &entorno.Crear();
        lista = v->lista;
    }
    EntornoVentana entorno;
    TfrmPrincipal* v = nullptr;
    HWND lista = nullptr;
};

TEST_F(VistaGuiasWin32, InformeConCasillasRejillaFilaEnteraYUnaSolaSeleccion) {
    const LONG_PTR estilo = GetWindowLongPtrW(lista, GWL_STYLE);
    // The view type is a value within a two-bit field, not a flag, so it has to be masked and
    // compared.
    EXPECT_EQ(estilo & LVS_TYPEMASK, LVS_REPORT);
    EXPECT_TRUE(estilo & LVS_OWNERDATA);
    EXPECT_TRUE(estilo & LVS_SINGLESEL);
    EXPECT_TRUE(estilo & LVS_EDITLABELS);
    EXPECT_TRUE(estilo & WS_TABSTOP);
    EXPECT_FALSE(estilo & LVS_SHOWSELALWAYS);
    EXPECT_FALSE(estilo & (LVS_SORTASCENDING | LVS_SORTDESCENDING | LVS_NOSORTHEADER));
    const auto extendido = SendMessageW(lista, LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0);
    EXPECT_TRUE(extendido & LVS_EX_CHECKBOXES);
    EXPECT_TRUE(extendido & LVS_EX_GRIDLINES);
    EXPECT_TRUE(extendido & LVS_EX_FULLROWSELECT);

    // Headings and widths run in parallel by column index. The title comes first, followed by the
    // eight sub-items.
    const wchar_t* encabezados[] = {L"AWB",    L"Pais",          L"Ciudad",
                                    L"Master", L"Consignatario", L"Bultos",
                                    L"Kilos",  L"Descripción",   L"Embarcador"};
    const int anchos[] = {130, 50, 50, 130, 160, 60, 60, 280, 160};
    const auto cabecera = reinterpret_cast<HWND>(SendMessageW(lista, LVM_GETHEADER, 0, 0));
    ASSERT_EQ(SendMessageW(cabecera, HDM_GETITEMCOUNT, 0, 0), 9);
    for (int i = 0; i < 9; ++i) {
        wchar_t texto[32] = {};
        LVCOLUMNW columna{};
        columna.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
        columna.pszText = texto;
        columna.cchTextMax = 32;
        SendMessageW(lista, LVM_GETCOLUMNW, static_cast<WPARAM>(i),
                     reinterpret_cast<LPARAM>(&columna));
        EXPECT_STREQ(texto, encabezados[i]);
        EXPECT_EQ(columna.cx, anchos[i]);
        EXPECT_EQ(columna.fmt & LVCFMT_JUSTIFYMASK, LVCFMT_LEFT);
    }
}

TEST_F(VistaGuiasWin32, LaListaMuestraLasFilasSinCopiarlasYUnaFilaCortaConCeldasVacias) {
    std::vector<FilaGuia> filas;
    for (int i = 0; i < 1000; ++i) {
        FilaGuia fila("guía " + std::to_string(i));
        for (const std::string& texto : kOcho)
            fila.AgregarSubItem(texto);
        // Even rows are ticked, so rows 0 and 1 cover both states.
        fila.Marcar(i % 2 == 0);
        filas.push_back(std::move(fila));
    }
    // Lands at index 1000 with two sub-items: column 2 is its last text and column 3 the first one
    // it lacks, which must read as empty and not fail.
    FilaGuia corta("corta");
    corta.AgregarSubItem("UY");
    corta.AgregarSubItem("MVD");
    filas.push_back(corta);
    v->Guias().Reemplazar(std::move(filas));
    UpdateWindow(lista);

    EXPECT_EQ(SendMessageW(lista, LVM_GETITEMCOUNT, 0, 0), 1001);
    EXPECT_EQ(Celda(lista, 0, 0), L"guía 0");
    EXPECT_EQ(Celda(lista, 999, 8), L"emb");
    EXPECT_TRUE(MarcaVista(lista, 0));
    EXPECT_FALSE(MarcaVista(lista, 1));
    EXPECT_EQ(Celda(lista, 1000, 2), L"MVD");
    EXPECT_EQ(Celda(lista, 1000, 3), L"");
    EXPECT_FALSE(MarcaVista(lista, 1000));

    // A new read replaces everything, selection included.
    Seleccionar(lista, 5);
    v->Guias().Limpiar();
    EXPECT_EQ(SendMessageW(lista, LVM_GETITEMCOUNT, 0, 0), 0);
    EXPECT_EQ(v->FilaSeleccionada(), std::nullopt);
}

TEST_F(VistaGuiasWin32, UnClicEnLaCasillaYLaBarraEspaciadoraMarcanYDesmarcan) {
    AgregarFilaCompleta(v->Guias(), "1", kOcho, true);
    AgregarFilaCompleta(v->Guias(), "2", kOcho, false);
    UpdateWindow(lista);

    Clic(lista, PuntoDeLaMarca(lista, 0));
    EXPECT_FALSE(v->Guias().Fila(0).Marcada());
    EXPECT_FALSE(MarcaVista(lista, 0));
    EXPECT_EQ(GetFocus(), lista);
    Clic(lista, PuntoDeLaMarca(lista, 1));
    EXPECT_TRUE(v->Guias().Fila(1).Marcada());
    EXPECT_FALSE(v->Guias().Fila(0).Marcada());

    // A click on the row's texts selects it and ticks nothing.
    Clic(lista, PuntoDelTitulo(lista, 0));
    // With the columns before it adding up to 360 and the consignee 160 wide, x 400 falls on the
    // consignee: a click away from the title must select the row too.
    Clic(lista, POINT{400, PuntoDelTitulo(lista, 1).y});
    EXPECT_FALSE(v->Guias().Fila(0).Marcada());
    EXPECT_TRUE(v->Guias().Fila(1).Marcada());
    EXPECT_EQ(v->FilaSeleccionada(), 1);

    // The space bar toggles the focused row, so selection and focus are put on row 1 explicitly.
    Seleccionar(lista, 1);
    Tecla(v->Ventana(), lista, VK_SPACE);
    EXPECT_FALSE(v->Guias().Fila(1).Marcada());
    Tecla(v->Ventana(), lista, VK_SPACE);
    EXPECT_TRUE(v->Guias().Fila(1).Marcada());
    EXPECT_TRUE(MarcaVista(lista, 1));
    EXPECT_FALSE(v->Guias().Fila(0).Marcada());
    EXPECT_TRUE(entorno.cajas.empty());
}

TEST_F(VistaGuiasWin32, ElTituloSeEditaEnElLugarTalComoSeEscribe) {
    AgregarFilaCompleta(v->Guias(), "045-1", kOcho);
    // LVM_EDITLABELW works only while the list has the focus; otherwise no editor would be
    // returned.
    SetFocus(lista);
    Seleccionar(lista, 0);

    auto editor = reinterpret_cast<HWND>(SendMessageW(lista, LVM_EDITLABELW, 0, 0));
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(TextoAncho(editor), L"045-1");
    SetWindowTextW(editor, L"nuevo 99");
    SendMessageW(editor, WM_KEYDOWN, VK_RETURN, 0);
    Bombear();
    EXPECT_EQ(v->Guias().Fila(0).Titulo(), "nuevo 99");
    EXPECT_EQ(Celda(lista, 0, 0), L"nuevo 99");

    // Escape leaves it as it was.
    editor = reinterpret_cast<HWND>(SendMessageW(lista, LVM_EDITLABELW, 0, 0));
    ASSERT_NE(editor, nullptr);
    SetWindowTextW(editor, L"otro");
    SendMessageW(editor, WM_KEYDOWN, VK_ESCAPE, 0);
    Bombear();
    EXPECT_EQ(v->Guias().Fila(0).Titulo(), "nuevo 99");

    // Moving the focus away keeps what was typed.
    editor = reinterpret_cast<HWND>(SendMessageW(lista, LVM_EDITLABELW, 0, 0));
    ASSERT_NE(editor, nullptr);
    SetWindowTextW(editor, L"por foco");
    SetFocus(v->txtVuelo);
    Bombear();
    EXPECT_EQ(v->Guias().Fila(0).Titulo(), "por foco");
    EXPECT_TRUE(v->Guias().Fila(0).Marcada());
}

TEST_F(VistaGuiasWin32, ElDobleClicAbreElDialogoConLosTextosDeLaFila) {
    AgregarFilaCompleta(v->Guias(), "1", kOcho);
    AgregarFilaCompleta(v->Guias(), "045-2",
                        {"cl", "scl", "99", "Cons ñ", "1", "2,5", "desc", "emb"}, false);
    UpdateWindow(lista);
    std::vector<std::wstring> vistos;
    // Runs in place of the user while the dialog exists: it notes what the boxes hold, types new
    // kilos and accepts. The texts are copied out because the dialog is gone when they are
    // compared.
    entorno.alMostrarDialogo = [&](TfrmDatos& dialogo) {
        for (HWND caja : dialogo.Cajas())
            vistos.push_back(TextoAncho(caja));
        SetWindowTextW(dialogo.txtKilos, L"tres");
        return IDOK;
    };
    Clic(lista, PuntoDelTitulo(lista, 1));
    ASSERT_EQ(v->FilaSeleccionada(), 1);
    Clic(lista, PuntoDelTitulo(lista, 1), WM_LBUTTONDBLCLK);

    ASSERT_EQ(entorno.dialogosMostrados, 1);
    EXPECT_EQ(vistos, (std::vector<std::wstring>{L"045-2", L"CL", L"SCL", L"99", L"CONS Ñ", L"1",
                                                 L"2,5", L"DESC", L"EMB"}));
    const VistaFila fila = v->Guias().Fila(1);
    // Only the kilos were typed, yet the consignee changed as well: accepting writes back the
    // capitals the dialog shows, not just the edited box.
    EXPECT_EQ(fila.SubItem(3), "CONS Ñ");
    EXPECT_EQ(fila.SubItem(5), "TRES");
    EXPECT_FALSE(fila.Marcada());
    EXPECT_EQ(Celda(lista, 1, 6), L"TRES");
    EXPECT_EQ(v->Guias().Fila(0).SubItem(0), "cl");
}

TEST_F(VistaGuiasWin32, DobleClicSinFilaSeleccionadaNoHaceNada) {
    AgregarFilaCompleta(v->Guias(), "1", kOcho);
    // The point lies below the only row, and nothing has been selected before.
    SendMessageW(lista, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(300, 250));
    Bombear();
    EXPECT_EQ(entorno.dialogosMostrados, 0);
    EXPECT_TRUE(entorno.cajas.empty());
}

TEST_F(VistaGuiasWin32, UnaFilaCortaNoAbreElDialogoYMuestraElErrorDeLaLista) {
    std::vector<FilaGuia> filas;
    FilaGuia corta("045-9");
    // Five sub-items have indices 0 to 4, so the first one missing is 5, the number in the
    // expected message.
    for (const char* texto : {"CL", "SCL", "", "CONS", "4"})
        corta.AgregarSubItem(texto);
    filas.push_back(corta);
    v->Guias().Reemplazar(std::move(filas));
    Seleccionar(lista, 0);
    Clic(lista, PuntoDelTitulo(lista, 0), WM_LBUTTONDBLCLK);
    EXPECT_EQ(entorno.dialogosMostrados, 0);
    ASSERT_EQ(entorno.cajas.size(), 1u);
    EXPECT_EQ(entorno.cajas[0].titulo, "Manifiesto");
    EXPECT_EQ(entorno.cajas[0].texto, "List index out of bounds (5)");
}

TEST_F(VistaGuiasWin32, ElDialogoCerradoNoCambiaNadaYCadaDobleClicEsUnDialogoNuevo) {
    AgregarFilaCompleta(v->Guias(), "1", kOcho);
    Seleccionar(lista, 0);
    std::vector<HWND> dialogos;
    entorno.alMostrarDialogo = [&](TfrmDatos& dialogo) {
        dialogos.push_back(dialogo.Ventana());
        SetWindowTextW(dialogo.txtPais, L"xx");
        return IDCANCEL;
    };
    Clic(lista, PuntoDelTitulo(lista, 0), WM_LBUTTONDBLCLK);
    Clic(lista, PuntoDelTitulo(lista, 0), WM_LBUTTONDBLCLK);
    ASSERT_EQ(dialogos.size(), 2u);
    // The first dialog's window must have been destroyed, not merely hidden, once the second has
    // been shown.
    EXPECT_FALSE(IsWindow(dialogos[0]));
    EXPECT_EQ(v->Guias().Fila(0).SubItem(0), "cl");
}

TEST_F(VistaGuiasWin32, ElEncabezadoNoOrdena) {
    // Added in descending order, so that any sorting by title would swap them.
    AgregarFilaCompleta(v->Guias(), "b", kOcho);
    AgregarFilaCompleta(v->Guias(), "a", kOcho);
    NMLISTVIEW aviso{};
    aviso.hdr.hwndFrom = lista;
    aviso.hdr.idFrom = TfrmPrincipal::kIdLista;
    aviso.hdr.code = LVN_COLUMNCLICK;
    aviso.iItem = -1;
    SendMessageW(v->Ventana(), WM_NOTIFY, TfrmPrincipal::kIdLista,
                 reinterpret_cast<LPARAM>(&aviso));
    EXPECT_EQ(Celda(lista, 0, 0), L"b");
    EXPECT_EQ(v->Guias().Fila(1).Titulo(), "a");
}

// Wine's ntdll exports this function and the one in Windows does not, so finding it tells them
// apart.
bool BajoWine() {
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

// Windows documents that a list view with LVS_EX_INFOTIP asks its parent for an item's tip with
// LVN_GETINFOTIP when the mouse rests on the item. Wine 8's list view never asks, so a list
// relying on it shows no reasons there: the waybill list has a tooltip of its own (tested in
// novedades_test.cpp). Under Wine this says so and is skipped; on Windows it must hold.
TEST(ListaDeWindows, ConLvsExInfotipElRatonQuietoSobreUnaFilaPideSuConsejo) {
    // The window procedure has to be a plain function pointer, so its lambda cannot capture; a
    // static variable is reachable without capturing. It is reset below because it keeps its value
    // if the test is repeated in one process.
    static bool pedido = false;
    pedido = false;
    WNDCLASSW clase{};
    clase.lpfnWndProc = [](HWND ventana, UINT mensaje, WPARAM wParam, LPARAM lParam) -> LRESULT {
        if (mensaje == WM_NOTIFY && reinterpret_cast<const NMHDR*>(lParam)->code == LVN_GETINFOTIPW)
            pedido = true;
        return DefWindowProcW(ventana, mensaje, wParam, lParam);
    };
    clase.hInstance = GetModuleHandleW(nullptr);
    clase.lpszClassName = L"PadreDeInfotip";
    RegisterClassW(&clase);
    const HWND padre =
        CreateWindowExW(0, L"PadreDeInfotip", L"infotip", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0,
                        400, 300, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    const HWND lista =
        CreateWindowExW(0, WC_LISTVIEWW, L"", WS_CHILD | WS_VISIBLE | LVS_REPORT, 0, 0, 380, 250,
                        padre, nullptr, GetModuleHandleW(nullptr), nullptr);
    // The first argument is the mask of styles to change, so the others stay as they are.
    SendMessageW(lista, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_INFOTIP, LVS_EX_INFOTIP);
    LVCOLUMNW columna{};
    columna.mask = LVCF_WIDTH | LVCF_TEXT;
    columna.cx = 200;
    columna.pszText = const_cast<wchar_t*>(L"AWB");
    SendMessageW(lista, LVM_INSERTCOLUMNW, 0, reinterpret_cast<LPARAM>(&columna));
    LVITEMW fila{};
    fila.mask = LVIF_TEXT;
    fila.pszText = const_cast<wchar_t*>(L"04512345675");
    SendMessageW(lista, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&fila));
    SetForegroundWindow(padre);
    Bombear();

    RECT renglon{};
    renglon.left = LVIR_LABEL;
    SendMessageW(lista, LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&renglon));
    POINT punto{(renglon.left + renglon.right) / 2, (renglon.top + renglon.bottom) / 2};
    POINT pantalla = punto;
    ClientToScreen(lista, &pantalla);
    SetCursorPos(pantalla.x, pantalla.y);
    PostMessageW(lista, WM_MOUSEMOVE, 0, MAKELPARAM(punto.x, punto.y));
    // The mouse rests: the hover and the tip's delay pass while messages are handled. Bounded,
    // so that a system that never asks ends the wait.
    const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!pedido && std::chrono::steady_clock::now() < limite) {
        Bombear();
        Sleep(20);
    }
    // Comes before the skip, which returns from the test, so the window is destroyed on either
    // path.
    DestroyWindow(padre);
    if (!pedido && BajoWine())
        GTEST_SKIP() << "Wine no envía LVN_GETINFOTIP: la lista de guías usa un consejo propio";
    EXPECT_TRUE(pedido);
}

}  // namespace
}  // namespace manifiesto::prueba
