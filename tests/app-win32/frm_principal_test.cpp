/*
 * Drives the program's main window through Win32 messages and reads the results back from its
 * controls. Each test builds its own EntornoVentana and changes services or the import directory
 * before Crear, because creating the window already reads the registry. Commands are run with
 * BM_CLICK or WM_COMMAND, and the boxes and menus they would show are found in the vectors of the
 * environment. Reading a workbook goes on in another thread, so those tests wait with
 * EsperarLectura and then call Bombear to deliver what is still queued. Positions that depend on
 * the font are computed at run time from the measured text.
 */
#include <windows.h>

#include <commctrl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>

#include "apoyo/directorio_temporal.h"
#include "app-win32/caja_fecha.h"
#include "base/texto_ancho.h"
#include "entorno_ventana.h"
#include "export/corrida_exportacion.h"
#include "ventana/logica_principal.h"

namespace manifiesto::prueba {
namespace {

using win32::TfrmPrincipal;
using Geo = std::vector<int>;

// Returns the LOGFONT height, where a negative value means character height without internal
// leading. If the control has no font set, GetObjectW fails and the zeroed structure gives 0.
int AltoDeFuente(HWND control) {
    const auto fuente = reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0));
    LOGFONTW descripcion{};
    GetObjectW(fuente, sizeof(descripcion), &descripcion);
    return descripcion.lfHeight;
}

// The width of a label's text in its own font, selected into a context of the label's.
int AnchoDelTexto(HWND etiqueta) {
    const std::wstring texto = TextoAncho(etiqueta);
    const HDC dc = GetDC(etiqueta);
    // Without this selection the context would measure with its default font, not with the
    // label's.
    const HGDIOBJ anterior =
        SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(etiqueta, WM_GETFONT, 0, 0)));
    SIZE medida{};
    GetTextExtentPoint32W(dc, texto.c_str(), static_cast<int>(texto.size()), &medida);
    // The previous font goes back before the context is released, since the selected one belongs
    // to the label.
    SelectObject(dc, anterior);
    ReleaseDC(etiqueta, dc);
    return medida.cx;
}

LONG_PTR Estilo(HWND ventana) {
    return GetWindowLongPtrW(ventana, GWL_STYLE);
}

TEST(FrmPrincipalWin32, VentanaDeTamanoFijoCentradaConSuTituloEIcono) {
    EntornoVentana entorno;
    TfrmPrincipal& v = entorno.Crear();
    EXPECT_EQ(TextoAncho(v.Ventana()), L"Importacion NORAV CARGO");
    RECT cliente{};
    GetClientRect(v.Ventana(), &cliente);
    EXPECT_EQ(cliente.right, 963);
    EXPECT_EQ(cliente.bottom, 376);
    const LONG_PTR estilo = Estilo(v.Ventana());
    EXPECT_TRUE(estilo & WS_CAPTION);
    EXPECT_TRUE(estilo & WS_SYSMENU);
    EXPECT_TRUE(estilo & WS_MINIMIZEBOX);
    EXPECT_FALSE(estilo & WS_MAXIMIZEBOX);
    EXPECT_FALSE(estilo & WS_THICKFRAME);
    RECT marco{};
    GetWindowRect(v.Ventana(), &marco);
    // A pixel of tolerance, because both halves are integer divisions.
    EXPECT_NEAR((marco.left + marco.right) / 2, GetSystemMetrics(SM_CXSCREEN) / 2, 1);
    EXPECT_NEAR((marco.top + marco.bottom) / 2, GetSystemMetrics(SM_CYSCREEN) / 2, 1);
    // Only the presence of both icons is checked, not which ones they are.
    EXPECT_NE(SendMessageW(v.Ventana(), WM_GETICON, ICON_BIG, 0), 0);
    EXPECT_NE(SendMessageW(v.Ventana(), WM_GETICON, ICON_SMALL, 0), 0);
    EXPECT_EQ(GetFocus(), v.txtVuelo);
}

TEST(FrmPrincipalWin32, CadaControlEnSuLugarConSuClaseYSuFuente) {
    EntornoVentana entorno;
    TfrmPrincipal& v = entorno.Crear();
    struct Caso {
        const char* nombre;
        HWND control;
        std::wstring clase;
        Geo geometria;
    };
    // A box named by a label is at its place, or, where the font makes the label's text reach
    // it, right after the text with its right edge kept.
    const auto TrasEtiqueta = [](HWND etiqueta, Geo lugar) {
        // Example: the flight box is laid out at {56, 8, 273, 21}, so its right edge is 329. If
        // the label's right edge plus the separation comes to 60, the box is expected at 60 with a
        // width of 269; if it comes to 56 or less, the box stays at its place with its full width.
        const Geo texto = Geometria(etiqueta);
        const int izquierda =
            std::max(lugar[0], texto[0] + texto[2] + TfrmPrincipal::kSeparacionEtiqueta);
        return Geo{izquierda, lugar[1], lugar[0] + lugar[2] - izquierda, lugar[3]};
    };
    // The bar, the list and the panel fill the client area's height without gaps: 36 + 9 = 45, 45
    // + 287 = 332, 332 + 44 = 376. The buttons' places are relative to Panel1, their parent, not
    // to the window.
    const Caso casos[] = {
        {"txtVuelo", v.txtVuelo, L"Edit", TrasEtiqueta(v.labVuelo, {56, 8, 273, 21})},
        {"txtFecha", v.txtFecha, L"Edit", TrasEtiqueta(v.labFecha, {377, 8, 81, 21})},
        {"tipo", v.tipo, L"ComboBox", TrasEtiqueta(v.Label6, {513, 8, 137, 21})},
        {"lugar", v.lugar, L"Edit", TrasEtiqueta(v.Label4, {721, 8, 65, 21})},
        {"barra", v.barra, L"msctls_progress32", {0, 36, 963, 9}},
        {"lista", v.lista, L"SysListView32", {0, 45, 963, 287}},
        {"Panel1", v.Panel1, L"ManifiestoPanel", {0, 332, 963, 44}},
        {"btnExcel", v.btnExcel, L"Button", {784, 6, 83, 27}},
        {"btnProcesar", v.btnProcesar, L"Button", {873, 6, 83, 27}},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        EXPECT_EQ(Geometria(caso.control), caso.geometria);
        EXPECT_EQ(ClaseDe(caso.control), caso.clase);
        // The panel and the progress bar are left out of the font checks.
        if (caso.control != v.Panel1 && caso.control != v.barra) {
            EXPECT_EQ(CaraDeFuente(caso.control), L"MS Sans Serif");
            EXPECT_EQ(AltoDeFuente(caso.control), -11);
        }
    }
    // Being children of the panel, these controls send their notifications to it and not directly
    // to the main window.
    EXPECT_EQ(GetParent(v.btnExcel), v.Panel1);
    EXPECT_EQ(GetParent(v.btnProcesar), v.Panel1);
    EXPECT_EQ(GetParent(v.labDirectorio), v.Panel1);
}

TEST(FrmPrincipalWin32, LasEtiquetasSeMidenPorSuTexto) {
    EntornoVentana entorno;
    TfrmPrincipal& v = entorno.Crear();
    struct Caso {
        HWND etiqueta;
        std::wstring texto;
        int izquierda, arriba;
    };
    // Each width is measured from the label's own text, including the trailing space of "Fecha: ".
    // The last row is the text shown when the test sets no import directory.
    const Caso casos[] = {
        {v.labVuelo, L"Vuelo:", 8, 11},
        {v.labFecha, L"Fecha: ", 335, 11},
        {v.Label6, L"Tipo:", 468, 11},
        {v.Label4, L"Lugar:", 665, 11},
        {v.Label1, L"Directorio de archivos:", 16, 16},
        // At its place, or after the label where the font makes it wider than the layout's.
        {v.labDirectorio, L"No definido",
         std::max(136, Geometria(v.Label1)[0] + Geometria(v.Label1)[2] +
                           TfrmPrincipal::kSeparacionEtiqueta),
         16},
    };
    for (const Caso& caso : casos) {
        // Copying wide characters one by one into a narrow string works here because all these
        // texts are ASCII.
        SCOPED_TRACE(std::string(caso.texto.begin(), caso.texto.end()));
        EXPECT_EQ(TextoAncho(caso.etiqueta), caso.texto);
        EXPECT_EQ(Geometria(caso.etiqueta),
                  (Geo{caso.izquierda, caso.arriba, AnchoDelTexto(caso.etiqueta), 13}));
        // With SS_NOPREFIX an ampersand in the text is drawn as it is, which matters for the
        // directory label, whose text is a path.
        EXPECT_TRUE(Estilo(caso.etiqueta) & SS_NOPREFIX);
        // Never wrapped: a last word on a second line would fall below the label.
        EXPECT_EQ(Estilo(caso.etiqueta) & SS_TYPEMASK, SS_LEFTNOWORDWRAP);
    }
}

// Whatever the font does to a label's width, the control it names starts after its text.
TEST(FrmPrincipalWin32, LoQueSigueAUnaEtiquetaEmpiezaDespuesDeSuTexto) {
    EntornoVentana entorno;
    TfrmPrincipal& v = entorno.Crear();
    const std::pair<HWND, HWND> pares[] = {{v.labVuelo, v.txtVuelo},
                                           {v.labFecha, v.txtFecha},
                                           {v.Label6, v.tipo},
                                           {v.Label4, v.lugar},
                                           {v.Label1, v.labDirectorio}};
    for (const auto& [etiqueta, control] : pares) {
        SCOPED_TRACE(DesdeAncho(TextoAncho(etiqueta)));
        // This checks the rule itself and not exact places, so it holds whatever substitute the
        // system gives for the font.
        EXPECT_GE(Geometria(control)[0], Geometria(etiqueta)[0] + AnchoDelTexto(etiqueta) +
                                             TfrmPrincipal::kSeparacionEtiqueta);
    }

    // A font twice as wide as the layout's: the label grows, and what follows moves after it,
    // a box keeping its right edge.
    const HWND padre = CreateWindowExW(0, L"STATIC", L"", WS_OVERLAPPED, 0, 0, 600, 100, nullptr,
                                       nullptr, GetModuleHandleW(nullptr), nullptr);
    const win32::Fuente grande = win32::CrearFuente(L"MS Sans Serif", 16);
    const HWND etiqueta =
        win32::CrearEtiqueta(padre, "Directorio de archivos:", 16, 16, grande.get());
    const HWND texto = win32::CrearEtiqueta(padre, "Z:\\importar", 136, 16, grande.get());
    // The rectangle is given by its edges, so this box is 264 wide and 21 high, with its right
    // edge at 400.
    const HWND caja =
        win32::CrearControl(padre, L"EDIT", L"", 0, 0, RECT{136, 40, 400, 61}, 1, grande.get());
    // The layout leaves 120 pixels between the label's left at 16 and the next control's at 136. A
    // text no wider than that would not force any move, and the checks below would prove nothing.
    ASSERT_GT(AnchoDelTexto(etiqueta), 120);
    EXPECT_EQ(Geometria(etiqueta)[2], AnchoDelTexto(etiqueta));
    // The last argument tells whether the right edge is kept: the text is moved with its width
    // unchanged, the box is narrowed.
    win32::ColocarDespuesDe(etiqueta, texto, 4, false);
    win32::ColocarDespuesDe(etiqueta, caja, 4, true);
    // With a label text 180 pixels wide, derecha is 196: the text must start at 200, and the box
    // too, with a width of 400 - 196 - 4 = 200.
    const int derecha = 16 + AnchoDelTexto(etiqueta);
    EXPECT_EQ(Geometria(texto), (Geo{derecha + 4, 16, AnchoDelTexto(texto), Geometria(texto)[3]}));
    EXPECT_EQ(Geometria(caja), (Geo{derecha + 4, 40, 400 - derecha - 4, 21}));
    // The children are destroyed with their parent while the font they use is still in scope.
    DestroyWindow(padre);
}

TEST(FrmPrincipalWin32, ValoresInicialesYControlesQueNoTomanElFoco) {
    EntornoVentana entorno;
    TfrmPrincipal& v = entorno.Crear();
    EXPECT_EQ(TextoAncho(v.txtVuelo), L"");
    EXPECT_EQ(SendMessageW(v.txtVuelo, EM_GETLIMITTEXT, 0, 0), 25);
    EXPECT_EQ(TextoAncho(v.lugar), L"CL SCL");
    EXPECT_TRUE(Estilo(v.txtVuelo) & ES_UPPERCASE);
    EXPECT_TRUE(Estilo(v.lugar) & ES_UPPERCASE);
    // The low two bits hold the combo's type, and CBS_DROPDOWNLIST has both set, so a bit test
    // alone would also accept the other types.
    EXPECT_EQ(Estilo(v.tipo) & 3, CBS_DROPDOWNLIST);
    ASSERT_EQ(SendMessageW(v.tipo, CB_GETCOUNT, 0, 0), 2);
    // CB_GETLBTEXT takes no buffer size: the array has to be large enough for the longest item and
    // its terminator.
    wchar_t item[16];
    SendMessageW(v.tipo, CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(item));
    EXPECT_STREQ(item, L"INGRESO");
    SendMessageW(v.tipo, CB_GETLBTEXT, 1, reinterpret_cast<LPARAM>(item));
    EXPECT_STREQ(item, L"SALIDA");
    EXPECT_EQ(v.IndiceTipo(), 0);
    // PBM_GETRANGE returns the lower limit for TRUE and the upper one for FALSE.
    EXPECT_EQ(SendMessageW(v.barra, PBM_GETRANGE, TRUE, 0), 0);
    EXPECT_EQ(SendMessageW(v.barra, PBM_GETRANGE, FALSE, 0), 100);
    EXPECT_EQ(SendMessageW(v.barra, PBM_GETPOS, 0, 0), 0);
    EXPECT_EQ(TextoAncho(v.btnExcel), L"Excel");
    EXPECT_EQ(TextoAncho(v.btnProcesar), L"Procesar");
    for (HWND sinFoco : {v.btnExcel, v.btnProcesar, v.barra, v.Panel1}) {
        EXPECT_FALSE(Estilo(sinFoco) & WS_TABSTOP);
    }
    // A click on a speed button runs its command and leaves the focus where it was.
    SetFocus(v.lugar);
    SendMessageW(v.btnProcesar, BM_CLICK, 0, 0);
    // Whatever the command left in the queue is handled before the focus is read.
    Bombear();
    EXPECT_EQ(GetFocus(), v.lugar);
    // The press and the release are sent apart because a standard button takes the focus on the
    // press: it is checked while the button is held and again after the command has run.
    SendMessageW(v.btnExcel, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    EXPECT_EQ(GetFocus(), v.lugar);
    SendMessageW(v.btnExcel, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    EXPECT_EQ(GetFocus(), v.lugar);
}

TEST(FrmPrincipalWin32, ElTabuladorRecorreVueloFechaTipoListaYLugar) {
    EntornoVentana entorno;
    TfrmPrincipal& v = entorno.Crear();
    ASSERT_EQ(GetFocus(), v.txtVuelo);
    // The list comes before lugar, although lugar stands above it in the top row, so the order
    // does not follow the positions. The last entry closes the circle at txtVuelo.
    const HWND orden[] = {v.txtFecha, v.tipo, v.lista, v.lugar, v.txtVuelo};
    for (const HWND siguiente : orden) {
        // Each Tab starts from wherever the previous one left the focus, so after a wrong step the
        // following ones are checked from the wrong control too.
        Tecla(v.Ventana(), GetFocus(), VK_TAB);
        EXPECT_EQ(GetFocus(), siguiente)
            << "esperado " << std::string(ClaseDe(siguiente).begin(), ClaseDe(siguiente).end());
    }
    // And backwards, as the dialog manager walks it.
    EXPECT_EQ(GetNextDlgTabItem(v.Ventana(), v.txtVuelo, TRUE), v.lugar);
    EXPECT_EQ(GetNextDlgTabItem(v.Ventana(), v.lista, TRUE), v.tipo);
}

TEST(FrmPrincipalWin32, LasCajasDeMayusculasConviertenLoEscritoYLoPuesto) {
    EntornoVentana entorno;
    TfrmPrincipal& v = entorno.Crear();
    Escribir(v.txtVuelo, L"ua 845ñ");
    EXPECT_EQ(v.TextoVuelo(), "UA 845Ñ");
    // The box already holds the 7 characters of "UA 845Ñ", so of these 26 letters 18 fit and the
    // rest are refused by the limit of 25.
    Escribir(v.txtVuelo, L"abcdefghijklmnopqrstuvwxyz");
    EXPECT_EQ(v.TextoVuelo().size(), 26u);  // 25 characters, "Ñ" in two bytes
    // Text set by the program, not typed, must come out in capitals as well.
    SetWindowTextW(v.lugar, L"ar bue");
    EXPECT_EQ(v.TextoLugar(), "AR BUE");
}

TEST(FrmPrincipalWin32, FormCreatePoneLaFechaDeHoyYElDirectorioComoTextoLlano) {
    EntornoVentana entorno;
    // Has to come before Crear, which reads the directory while it creates the window.
    entorno.PonerDirectorio("C:\\Domira & Cia\\Importar\\");
    TfrmPrincipal& v = entorno.Crear();
    EXPECT_EQ(v.TextoFecha(), "05/03/2026");
    EXPECT_EQ(TextoAncho(v.txtFecha), L"05/03/2026");
    // The ampersand must stay visible and not become an underline under the next character.
    EXPECT_EQ(TextoAncho(v.labDirectorio), L"C:\\Domira & Cia\\Importar\\");
    // The label is measured again when its text is replaced, otherwise a long path would be cut
    // off.
    EXPECT_EQ(Geometria(v.labDirectorio)[2], AnchoDelTexto(v.labDirectorio));
    EXPECT_TRUE(entorno.cajas.empty());
}

TEST(FrmPrincipalWin32, UnErrorDeFormCreateSeInformaConElTituloDelProgramaYLaVentanaAbre) {
    EntornoVentana entorno;
    // The failure happens while the window is being created. It must end in one recorded box and
    // not leave Crear as an exception.
    entorno.dependencias.registro = []() -> std::unique_ptr<Registry> {
        throw Error("No se puede leer el registro");
    };
    TfrmPrincipal& v = entorno.Crear();
    ASSERT_EQ(entorno.cajas.size(), 1u);
    EXPECT_EQ(entorno.cajas[0].titulo, "Manifiesto");
    // The full stop is not in the exception's text: it is added when the error is shown.
    EXPECT_EQ(entorno.cajas[0].texto, "No se puede leer el registro.");
    // The error comes before the directory is put in its label, which keeps the text it was
    // created with.
    EXPECT_EQ(TextoAncho(v.labDirectorio), L"label");
    EXPECT_TRUE(IsWindowVisible(v.Ventana()));
}

TEST(FrmPrincipalWin32, ElMenuDeLaListaSeAbreConElBotonDerechoYConElTeclado) {
    EntornoVentana entorno;
    TfrmPrincipal& v = entorno.Crear();
    ASSERT_EQ(GetMenuItemCount(v.PopupMenu1), 2);
    wchar_t texto[32];
    GetMenuStringW(v.PopupMenu1, 0, texto, 32, MF_BYPOSITION);
    EXPECT_STREQ(texto, L"Marcar todos");
    GetMenuStringW(v.PopupMenu1, 1, texto, 32, MF_BYPOSITION);
    EXPECT_STREQ(texto, L"Desmarcar todos");

    // The list view turns a right click into WM_CONTEXTMENU for its parent.
    POINT dentro{100, 100};
    // WM_CONTEXTMENU carries screen coordinates, so the point inside the list is converted first,
    // and the menu is expected at that same screen point.
    ClientToScreen(v.lista, &dentro);
    SendMessageW(v.lista, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(v.lista),
                 MAKELPARAM(dentro.x, dentro.y));
    ASSERT_EQ(entorno.menus.size(), 1u);
    EXPECT_EQ(entorno.menus[0].menu, v.PopupMenu1);
    EXPECT_EQ(entorno.menus[0].punto.x, dentro.x);
    EXPECT_EQ(entorno.menus[0].punto.y, dentro.y);
    // The context-menu key: at the list's corner when no row has the focus.
    SendMessageW(v.lista, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(v.lista), -1);
    // An lParam of -1 means that the menu was asked for with the keyboard, so there is no mouse
    // position to use.
    ASSERT_EQ(entorno.menus.size(), 2u);
    POINT esquina{0, 0};
    ClientToScreen(v.lista, &esquina);
    EXPECT_EQ(entorno.menus[1].punto.x, esquina.x);
    // Elsewhere in the window there is no menu.
    SendMessageW(v.Ventana(), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(v.txtVuelo),
                 MAKELPARAM(dentro.x, dentro.y));
    // The point sent was inside the list, but wParam named txtVuelo: the control that asks
    // decides, not the coordinates.
    EXPECT_EQ(entorno.menus.size(), 2u);
}

TEST(FrmPrincipalWin32, MarcarYDesmarcarTodosDesdeElMenuCambianSoloLasMarcas) {
    EntornoVentana entorno;
    TfrmPrincipal& v = entorno.Crear();
    // An empty list: nothing happens.
    SendMessageW(v.Ventana(), WM_COMMAND, TfrmPrincipal::kIdMarcartodos, 0);
    // One row starts unmarked and the other marked, so that each command finds rows already in the
    // state it sets as well as rows it must change.
    AgregarFilaCompleta(v.Guias(), "1", {"a", "b", "c", "d", "e", "f", "g", "h"}, false);
    AgregarFilaCompleta(v.Guias(), "2", {"a", "b", "c", "d", "e", "f", "g", "h"}, true);
    // The rows are copied out and put back with a third one, because Reemplazar takes the whole
    // content of the list.
    std::vector<FilaGuia> filas;
    for (int i = 0; i < v.Guias().Cantidad(); ++i)
        filas.emplace_back(v.Guias().Fila(i));
    // A row with a single subitem, unlike the full ones: marking must not depend on the number of
    // subitems nor fill in the lacking ones.
    FilaGuia corta("3");
    corta.AgregarSubItem("CL");
    filas.push_back(corta);
    v.Guias().Reemplazar(std::move(filas));

    SendMessageW(v.Ventana(), WM_COMMAND, TfrmPrincipal::kIdMarcartodos, 0);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(v.Guias().Fila(i).Marcada()) << i;
    // Asks the control itself and not the model. For a list view with check boxes, state image 2
    // is the checked one and 1 the unchecked one.
    EXPECT_EQ(SendMessageW(v.lista, LVM_GETITEMSTATE, 2, LVIS_STATEIMAGEMASK),
              INDEXTOSTATEIMAGEMASK(2));
    SendMessageW(v.Ventana(), WM_COMMAND, TfrmPrincipal::kIdDesmarcartodos, 0);
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(v.Guias().Fila(i).Marcada()) << i;
    // The short row keeps its title and its single subitem after both commands.
    EXPECT_EQ(v.Guias().Fila(2).Titulo(), "3");
    EXPECT_EQ(v.Guias().Fila(2).CantidadSubItems(), 1);
    EXPECT_TRUE(entorno.cajas.empty());
}

TEST(FrmPrincipalWin32, ExcelPideElLibroYLlenaLaLista) {
    EntornoVentana entorno;
    std::string elegido;
    // Stands in for the file dialog and answers with a path at once. The "ñ" in it also checks
    // that the path reaches the reader unchanged.
    entorno.dependencias.modales.abrir = [](HWND) {
        return std::optional<std::string>("C:\\datos\\Manifiesto Año.xlsx");
    };
    // Replaces the reader: no workbook is opened. It keeps the path it was given and delivers one
    // marked row through the same interface a real reading uses.
    entorno.dependencias.importar = [&](const std::string& ruta, SumideroGuias& filas,
                                        const ConfiguracionRegional&, ProgresoLectura*,
                                        const ClaveSecreta*) {
        elegido = ruta;
        filas.NuevaFila("045-1", 5);
        for (const char* texto : {"CL", "SCL", "", "CONS", "1", "2", "DESC", "EMB"})
            filas.AgregarSubItem(texto);
        filas.MarcarUltima();
    };
    TfrmPrincipal& v = entorno.Crear();
    SendMessageW(v.btnExcel, BM_CLICK, 0, 0);
    // First the reading has to end, then the messages it left for the window are handled. Only
    // after both can the list and elegido be checked.
    v.Logica().EsperarLectura();
    Bombear();
    EXPECT_EQ(elegido, "C:\\datos\\Manifiesto Año.xlsx");
    ASSERT_EQ(SendMessageW(v.lista, LVM_GETITEMCOUNT, 0, 0), 1);
    wchar_t celda[64] = {};
    LVITEMW pedido{};
    // Column 0 is the title, so the subitem with index 3, "CONS", is in column 4.
    pedido.iSubItem = 3 + 1;
    pedido.pszText = celda;
    pedido.cchTextMax = 64;
    SendMessageW(v.lista, LVM_GETITEMTEXTW, 0, reinterpret_cast<LPARAM>(&pedido));
    EXPECT_STREQ(celda, L"CONS");
    EXPECT_TRUE(entorno.cajas.empty());
}

// While a workbook is read the reader keeps passing rows and progress on to the window: each
// message the loop takes must come back to it, with the rows taken drawn, however fast they come.
TEST(FrmPrincipalWin32, LasFilasSeVenMientrasLaLecturaSigue) {
    EntornoVentana entorno;
    entorno.dependencias.modales.abrir = [](HWND) {
        return std::optional<std::string>("C:\\datos\\grande.xlsx");
    };
    // Written by the message loop below and read by the reader in its own thread, hence atomic.
    std::atomic<bool> vistas = false;
    entorno.dependencias.importar = [&](const std::string&, SumideroGuias& filas,
                                        const ConfiguracionRegional&, ProgresoLectura* progreso,
                                        const ClaveSecreta*) {
        // Rows and progress without end, until the window shows some (or long enough to say
        // it never will).
        const auto hasta = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        // The time limit makes a window that never draws rows end in a failed check and not in a
        // test that hangs.
        for (std::uint32_t i = 0; !vistas && std::chrono::steady_clock::now() < hasta; ++i) {
            filas.NuevaFila("045-" + std::to_string(i), 5 + i);
            for (const char* texto : {"CL", "SCL", "", "CONS", "1", "2", "DESC", "EMB"})
                filas.AgregarSubItem(texto);
            filas.MarcarUltima();
            // Progress is reported after every row, so the queue is kept under pressure by both
            // kinds of notice.
            progreso->Avance(i % 100, 100);
        }
    };
    TfrmPrincipal& v = entorno.Crear();
    SendMessageW(v.btnExcel, BM_CLICK, 0, 0);
    MSG mensaje;
    // GetMessageW returns 0 for WM_QUIT and -1 on an error; both end the loop.
    while (v.Logica().Leyendo() && GetMessageW(&mensaje, nullptr, 0, 0) > 0) {
        DispatchMessageW(&mensaje);
        // The rows must be in the control while the reading is still going on. Rows that appear
        // only after it has ended do not count.
        if (v.Logica().Leyendo() && SendMessageW(v.lista, LVM_GETITEMCOUNT, 0, 0) > 0)
            vistas = true;
    }
    v.Logica().EsperarLectura();
    Bombear();
    EXPECT_TRUE(vistas);
}

TEST(FrmPrincipalWin32, ProcesarEscribeLosTresArchivosEnElDirectorioDeImportacion) {
    // Declared before the environment, so the directory is still there when the window is
    // destroyed.
    DirectorioTemporal directorio;
    EntornoVentana entorno;
    entorno.PonerDirectorio(directorio.Texto());
    // The real export run, so the click goes from the controls all the way to files on disk.
    entorno.dependencias.exportar = EjecutarExportacion;
    TfrmPrincipal& v = entorno.Crear();
    Escribir(v.txtVuelo, L"xx1234");
    AgregarFilaCompleta(v.Guias(), "12345678901",
                        {"CL", "SCL", "", "IMPORTADORA", "12", "345.5", "REPUESTOS", "ANDINA"});

    SendMessageW(v.btnProcesar, BM_CLICK, 0, 0);
    Bombear();

    EXPECT_TRUE(entorno.cajas.empty());
    EXPECT_EQ(directorio.Nombres(),
              (std::set<std::string>{"BL.txt", "BLLine.txt", "Manifest.txt"}));
    // The nine characters are the quoted flight of six, its two quotes and the comma. The flight
    // was typed in lower case and is written as the box shows it.
    EXPECT_EQ(directorio.Leer("Manifest.txt").substr(0, 9), "\"XX1234\",");
    EXPECT_NE(directorio.Leer("BL.txt").find("\"12345678901\""), std::string::npos);
    // A finished run leaves the bar full and both buttons enabled again.
    EXPECT_EQ(SendMessageW(v.barra, PBM_GETPOS, 0, 0), 100);
    EXPECT_TRUE(IsWindowEnabled(v.btnExcel));
    EXPECT_TRUE(IsWindowEnabled(v.btnProcesar));
}

TEST(FrmPrincipalWin32, ProcesarSinVueloMuestraLaCajaErrorYEnfocaElVuelo) {
    DirectorioTemporal directorio;
    EntornoVentana entorno;
    entorno.PonerDirectorio(directorio.Texto());
    entorno.dependencias.exportar = EjecutarExportacion;
    TfrmPrincipal& v = entorno.Crear();
    // The focus is moved away first; otherwise finding it in txtVuelo afterwards would prove
    // nothing, since it starts there.
    SetFocus(v.lugar);
    SendMessageW(v.btnProcesar, BM_CLICK, 0, 0);
    ASSERT_EQ(entorno.cajas.size(), 1u);
    EXPECT_EQ(entorno.cajas[0].titulo, "Error");
    EXPECT_EQ(entorno.cajas[0].dueno, v.Ventana());
    EXPECT_EQ(GetFocus(), v.txtVuelo);
    // The flight is checked before any file is created, so a refused run leaves the directory
    // empty.
    EXPECT_TRUE(directorio.Nombres().empty());
}

TEST(FrmPrincipalWin32, LosAvisosDeLaCorridaLleganALosControles) {
    EntornoVentana entorno;
    // A run that does no export: it gives one notice of each kind it wants to see in the window
    // and reports failure. It leaves the commands disabled on purpose, to show that the buttons
    // follow the notices.
    entorno.dependencias.exportar = [](const DatosVuelo& vuelo, VistaFilas,
                                       AvisosExportacion& avisos, const EntornoExportacion&) {
        EXPECT_EQ(vuelo.tipo, 1);
        avisos.HabilitarComandos(false);
        avisos.PosicionBarra(40);
        avisos.EnfocarLugar();
        avisos.MensajeError("Hay números que no se pueden leer", "fila 1\nfila 2");
        return false;
    };
    TfrmPrincipal& v = entorno.Crear();
    // CB_SETCURSEL sends no selection notification, so the index 1 that the run receives has to be
    // read from the combo itself.
    SendMessageW(v.tipo, CB_SETCURSEL, 1, 0);
    SendMessageW(v.btnProcesar, BM_CLICK, 0, 0);
    // The window does not enable the buttons by itself when a run returns false; that is left to
    // HabilitarComandos.
    EXPECT_FALSE(IsWindowEnabled(v.btnExcel));
    EXPECT_FALSE(IsWindowEnabled(v.btnProcesar));
    EXPECT_EQ(SendMessageW(v.barra, PBM_GETPOS, 0, 0), 40);
    EXPECT_EQ(GetFocus(), v.lugar);
    ASSERT_EQ(entorno.cajas.size(), 1u);
    EXPECT_EQ(entorno.cajas[0].titulo, "Error");
    EXPECT_EQ(entorno.cajas[0].texto, "Hay números que no se pueden leer");
    EXPECT_EQ(entorno.cajas[0].detalles, "fila 1\nfila 2");
}

TEST(FrmPrincipalWin32, EnterYEscapeEnLaVentanaNoHacenNada) {
    EntornoVentana entorno;
    TfrmPrincipal& v = entorno.Crear();
    // With a row in the list, a count of zero dialogs cannot be due to there being nothing to
    // open.
    AgregarFilaCompleta(v.Guias(), "1", {"a", "b", "c", "d", "e", "f", "g", "h"});
    // Tecla goes through the dialog manager, which turns Enter and Escape into IDOK and IDCANCEL
    // commands. Neither may close the window, move the focus or open anything.
    Tecla(v.Ventana(), v.txtVuelo, VK_RETURN);
    Tecla(v.Ventana(), v.txtVuelo, VK_ESCAPE);
    EXPECT_TRUE(IsWindowVisible(v.Ventana()));
    EXPECT_EQ(GetFocus(), v.txtVuelo);
    EXPECT_EQ(entorno.dialogosMostrados, 0);
    EXPECT_TRUE(entorno.cajas.empty());
}

}  // namespace
}  // namespace manifiesto::prueba
