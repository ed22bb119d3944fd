#include "app-win32/vista_guias.h"

#include <windowsx.h>

#include <algorithm>
#include <string_view>

#include "base/texto_ancho.h"
#include "base/utf8.h"

namespace manifiesto::win32 {
namespace {

constexpr UINT_PTR kIdSubclase = 0x4C47;
constexpr UINT_PTR kIdHerramienta = 1;

constexpr const wchar_t* kEncabezados[VistaGuias::kColumnas] = {
    L"AWB",    L"Pais",  L"Ciudad",      L"Master",    L"Consignatario",
    L"Bultos", L"Kilos", L"Descripción", L"Embarcador"};

// UTF-8 into the control's buffer, cut to its size; no allocation for a cell that is drawn.
void CopiarAncho(std::string_view texto, wchar_t* destino, int capacidad) {
    if (destino == nullptr || capacidad <= 0)
        return;
    const std::size_t limite = static_cast<std::size_t>(capacidad) - 1;
    std::size_t escritos = 0;
    for (std::size_t i = 0; i < texto.size() && escritos < limite;) {
        const char32_t c = LeerUtf8(texto, i);
        if (c < 0x10000) {
            destino[escritos++] = static_cast<wchar_t>(c);
        } else {
            if (escritos + 2 > limite)
                break;
            const char32_t resto = c - 0x10000;
            destino[escritos++] = static_cast<wchar_t>(0xD800 + (resto >> 10));
            destino[escritos++] = static_cast<wchar_t>(0xDC00 + (resto & 0x3FF));
        }
    }
    destino[escritos] = L'\0';
}

}  // namespace

VistaGuias::VistaGuias(HWND padre, RECT lugar, int id, HFONT fuente, ListaGuias& lista,
                       const AnotacionesFilas& anotaciones, Protector protector)
    : lista_(lista), anotaciones_(anotaciones), protector_(std::move(protector)) {
    // No LVS_SHOWSELALWAYS: the selection is not shown while the list lacks the focus.
    lista_view_ = CreateWindowExW(
        WS_EX_CLIENTEDGE, WC_LISTVIEWW, L"",
        WS_CHILD | WS_VISIBLE | WS_TABSTOP | LVS_REPORT | LVS_OWNERDATA | LVS_SINGLESEL |
            LVS_EDITLABELS,
        lugar.left, lugar.top, lugar.right - lugar.left, lugar.bottom - lugar.top, padre,
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr), nullptr);
    SendMessageW(lista_view_, WM_SETFONT, reinterpret_cast<WPARAM>(fuente), FALSE);
    // No LVS_EX_INFOTIP: the reasons come from a tooltip of the view's own (CrearConsejo).
    const DWORD extendidos =
        LVS_EX_CHECKBOXES | LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER;
    SendMessageW(lista_view_, LVM_SETEXTENDEDLISTVIEWSTYLE, extendidos, extendidos);
    // The tick is the rows' state image, asked of us like the texts.
    SendMessageW(lista_view_, LVM_SETCALLBACKMASK, LVIS_STATEIMAGEMASK, 0);
    for (int i = 0; i < kColumnas; ++i) {
        LVCOLUMNW columna{};
        columna.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM;
        columna.fmt = LVCFMT_LEFT;
        columna.cx = kAnchos[i];
        columna.pszText = const_cast<wchar_t*>(kEncabezados[i]);
        columna.iSubItem = i;
        SendMessageW(lista_view_, LVM_INSERTCOLUMNW, static_cast<WPARAM>(i),
                     reinterpret_cast<LPARAM>(&columna));
    }
    CrearConsejo();
    SetWindowSubclass(lista_view_, Subclase, kIdSubclase, reinterpret_cast<DWORD_PTR>(this));
    ListaReiniciada();
}

VistaGuias::~VistaGuias() {
    if (lista_view_ != nullptr)
        RemoveWindowSubclass(lista_view_, Subclase, kIdSubclase);
    if (consejo_ != nullptr)
        DestroyWindow(consejo_);
}

// The list view's own infotips (LVS_EX_INFOTIP, LVN_GETINFOTIP) never show under Wine, whose
// list view asks for none: a tooltip of ours, one tool over the whole list whose text is the
// reasons of the row under the mouse, works the same on both.
void VistaGuias::CrearConsejo() {
    consejo_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                               WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP, CW_USEDEFAULT,
                               CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, lista_view_, nullptr,
                               GetModuleHandleW(nullptr), nullptr);
    if (consejo_ == nullptr)
        return;
    TOOLINFOW herramienta{};
    herramienta.cbSize = sizeof(herramienta);
    herramienta.uFlags = 0;
    herramienta.hwnd = lista_view_;
    herramienta.uId = kIdHerramienta;
    GetClientRect(lista_view_, &herramienta.rect);
    herramienta.lpszText = const_cast<wchar_t*>(L"");
    SendMessageW(consejo_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&herramienta));
    // A row's reasons come one per line.
    SendMessageW(consejo_, TTM_SETMAXTIPWIDTH, 0, 480);
}

void VistaGuias::ConsejoDeFila(int fila) {
    if (consejo_ == nullptr)
        return;
    filaConsejo_ = fila;
    const std::wstring texto = fila >= 0 && fila < lista_.Cantidad()
                                   ? AAncho(anotaciones_.TextoDeFila(fila))
                                   : std::wstring();
    // Another row, another tip: the one shown goes, and the new one shows after the usual pause.
    SendMessageW(consejo_, TTM_POP, 0, 0);
    TOOLINFOW herramienta{};
    herramienta.cbSize = sizeof(herramienta);
    herramienta.hwnd = lista_view_;
    herramienta.uId = kIdHerramienta;
    herramienta.lpszText = const_cast<wchar_t*>(texto.c_str());
    SendMessageW(consejo_, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&herramienta));
    // A tool without text shows nothing; one with text is active.
    SendMessageW(consejo_, TTM_ACTIVATE, texto.empty() ? FALSE : TRUE, 0);
}

std::wstring VistaGuias::TextoConsejo() const {
    if (consejo_ == nullptr)
        return {};
    std::wstring texto(1024, L'\0');
    TOOLINFOW herramienta{};
    herramienta.cbSize = sizeof(herramienta);
    herramienta.hwnd = lista_view_;
    herramienta.uId = kIdHerramienta;
    herramienta.lpszText = texto.data();
    SendMessageW(consejo_, TTM_GETTEXTW, texto.size(), reinterpret_cast<LPARAM>(&herramienta));
    texto.resize(texto.find(L'\0'));
    return texto;
}

void VistaGuias::SeguirRaton(UINT mensaje, WPARAM wParam, LPARAM lParam) {
    if (consejo_ == nullptr)
        return;
    if (mensaje == WM_MOUSEMOVE) {
        LVHITTESTINFO punto{};
        punto.pt = POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        const auto fila = static_cast<int>(
            SendMessageW(lista_view_, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&punto)));
        if (fila != filaConsejo_)
            ConsejoDeFila(fila);
    }
    MSG relevo{};
    relevo.hwnd = lista_view_;
    relevo.message = mensaje;
    relevo.wParam = wParam;
    relevo.lParam = lParam;
    relevo.time = static_cast<DWORD>(GetMessageTime());
    const DWORD posicion = GetMessagePos();
    relevo.pt = POINT{GET_X_LPARAM(posicion), GET_Y_LPARAM(posicion)};
    SendMessageW(consejo_, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&relevo));
}

std::optional<int> VistaGuias::FilaSeleccionada() const {
    const auto fila = static_cast<int>(
        SendMessageW(lista_view_, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
    if (fila < 0 || fila >= lista_.Cantidad())
        return std::nullopt;
    return fila;
}

void VistaGuias::MostrarFila(int fila) {
    if (fila < 0 || fila >= lista_.Cantidad())
        return;
    LVITEMW estado{};
    estado.state = LVIS_SELECTED | LVIS_FOCUSED;
    estado.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessageW(lista_view_, LVM_SETITEMSTATE, static_cast<WPARAM>(fila),
                 reinterpret_cast<LPARAM>(&estado));
    SendMessageW(lista_view_, LVM_ENSUREVISIBLE, static_cast<WPARAM>(fila), FALSE);
}

void VistaGuias::CambiarMarca(int fila) {
    protector_([this, fila] { lista_.Marcar(fila, !lista_.Fila(fila).Marcada()); });
}

void VistaGuias::AntesDeReiniciar() {
    // An editor open over a row that goes would write into whatever row takes its place.
    SendMessageW(lista_view_, LVM_CANCELEDITLABEL, 0, 0);
}

void VistaGuias::ListaReiniciada() {
    ConsejoDeFila(-1);
    // The rows that had the selection and the focus are gone. Only those two rows are touched:
    // asking the control to clear every row would go through all of them one by one.
    for (const UINT cual : {LVNI_SELECTED, LVNI_FOCUSED}) {
        const auto fila = static_cast<int>(
            SendMessageW(lista_view_, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), cual));
        if (fila >= 0) {
            LVITEMW ninguna{};
            ninguna.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
            SendMessageW(lista_view_, LVM_SETITEMSTATE, static_cast<WPARAM>(fila),
                         reinterpret_cast<LPARAM>(&ninguna));
        }
    }
    SendMessageW(lista_view_, LVM_SETITEMCOUNT, static_cast<WPARAM>(lista_.Cantidad()), 0);
    InvalidateRect(lista_view_, nullptr, TRUE);
}

void VistaGuias::AntesDeAgregar(int, int) {}

void VistaGuias::FilasAgregadas(int, int) {
    // Rows after the last change nothing above them: neither the scroll position nor the
    // selection moves, and only what the new rows show is drawn.
    SendMessageW(lista_view_, LVM_SETITEMCOUNT, static_cast<WPARAM>(lista_.Cantidad()),
                 LVSICF_NOINVALIDATEALL | LVSICF_NOSCROLL);
}

void VistaGuias::FilaCambiada(int fila) {
    if (fila == filaConsejo_)
        ConsejoDeFila(fila);
    // Shown at once, not when the handler has ended.
    SendMessageW(lista_view_, LVM_REDRAWITEMS, static_cast<WPARAM>(fila), fila);
    UpdateWindow(lista_view_);
}

void VistaGuias::MarcasCambiadas() {
    if (filaConsejo_ >= 0)
        ConsejoDeFila(filaConsejo_);
    // Ticks change the checks of many rows, so their colours too.
    InvalidateRect(lista_view_, nullptr, FALSE);
}

LRESULT VistaGuias::Pintar(NMLVCUSTOMDRAW& pintura) const {
    switch (pintura.nmcd.dwDrawStage) {
        case CDDS_PREPAINT:
            return CDRF_NOTIFYITEMDRAW;
        case CDDS_ITEMPREPAINT: {
            const auto fila = static_cast<int>(pintura.nmcd.dwItemSpec);
            if (fila < 0 || fila >= lista_.Cantidad())
                return CDRF_DODEFAULT;
            switch (anotaciones_.MarcaDeFila(fila)) {
                case AnotacionesFilas::Marca::Aviso:
                    pintura.clrTextBk = kColorAviso;
                    return CDRF_NEWFONT;
                case AnotacionesFilas::Marca::Rechazo:
                    pintura.clrTextBk = kColorRechazo;
                    return CDRF_NEWFONT;
                case AnotacionesFilas::Marca::Ninguna:
                    break;
            }
            return CDRF_DODEFAULT;
        }
        default:
            return CDRF_DODEFAULT;
    }
}

void VistaGuias::DarTexto(LVITEMW& elemento) const {
    const VistaFila fila = lista_.Fila(elemento.iItem);
    if (elemento.mask & LVIF_TEXT) {
        const int columna = elemento.iSubItem;
        std::string_view texto;
        if (columna == 0)
            texto = fila.Titulo();
        else if (columna - 1 < fila.CantidadSubItems())
            texto = fila.SubItem(columna - 1);
        CopiarAncho(texto, elemento.pszText, elemento.cchTextMax);
    }
    if ((elemento.mask & LVIF_STATE) && (elemento.stateMask & LVIS_STATEIMAGEMASK)) {
        elemento.state =
            (elemento.state & ~LVIS_STATEIMAGEMASK) | INDEXTOSTATEIMAGEMASK(fila.Marcada() ? 2 : 1);
    }
}

bool VistaGuias::Notificacion(const NMHDR& aviso, LRESULT& resultado) {
    if (aviso.hwndFrom != lista_view_)
        return false;
    resultado = 0;
    switch (aviso.code) {
        case LVN_GETDISPINFOW: {
            auto& pedido =
                const_cast<NMLVDISPINFOW&>(reinterpret_cast<const NMLVDISPINFOW&>(aviso));
            if (pedido.item.iItem >= 0 && pedido.item.iItem < lista_.Cantidad())
                DarTexto(pedido.item);
            return true;
        }
        case LVN_BEGINLABELEDITW: {
            const auto& pedido = reinterpret_cast<const NMLVDISPINFOW&>(aviso);
            const int fila = pedido.item.iItem;
            if (fila < 0 || fila >= lista_.Cantidad()) {
                resultado = TRUE;
                return true;
            }
            // The editor starts from the whole caption, whatever its length.
            if (const auto editor =
                    reinterpret_cast<HWND>(SendMessageW(lista_view_, LVM_GETEDITCONTROL, 0, 0))) {
                SendMessageW(editor, EM_SETLIMITTEXT, 0, 0);
                SetWindowTextW(editor, AAncho(lista_.Fila(fila).Titulo()).c_str());
                SendMessageW(editor, EM_SETSEL, 0, -1);
            }
            return true;
        }
        case LVN_ENDLABELEDITW: {
            const auto& pedido = reinterpret_cast<const NMLVDISPINFOW&>(aviso);
            // No text: Escape. Otherwise the caption is what was typed, exactly.
            if (pedido.item.pszText != nullptr && pedido.item.iItem >= 0) {
                const int fila = pedido.item.iItem;
                const std::string texto = DesdeAncho(pedido.item.pszText);
                protector_([this, fila, &texto] { lista_.PonerTitulo(fila, texto); });
            }
            return true;
        }
        case NM_CUSTOMDRAW:
            resultado =
                Pintar(const_cast<NMLVCUSTOMDRAW&>(reinterpret_cast<const NMLVCUSTOMDRAW&>(aviso)));
            return true;
        case LVN_GETINFOTIPW: {
            auto& pedido =
                const_cast<NMLVGETINFOTIPW&>(reinterpret_cast<const NMLVGETINFOTIPW&>(aviso));
            if (pedido.iItem < 0 || pedido.iItem >= lista_.Cantidad())
                return true;
            const std::string razones = anotaciones_.TextoDeFila(pedido.iItem);
            // Without reasons the tip shows what the control put there: a cut caption in full.
            if (!razones.empty())
                CopiarAncho(razones, pedido.pszText, pedido.cchTextMax);
            return true;
        }
        case NM_DBLCLK:
            if (alDobleClic_)
                alDobleClic_();
            return true;
        case LVN_ODFINDITEMW:
            // Typing letters in the list searches nothing.
            resultado = -1;
            return true;
        default:
            // Header clicks (LVN_COLUMNCLICK) among them: they sort nothing.
            return false;
    }
}

LRESULT CALLBACK VistaGuias::Subclase(HWND ventana, UINT mensaje, WPARAM wParam, LPARAM lParam,
                                      UINT_PTR /*id*/, DWORD_PTR datos) {
    auto* vista = reinterpret_cast<VistaGuias*>(datos);
    if (mensaje == WM_NCDESTROY) {
        RemoveWindowSubclass(ventana, Subclase, kIdSubclase);
        vista->lista_view_ = nullptr;
        // The tooltip belongs to the list's window, which destroys it with itself, before its
        // children: a handle kept past that could name another window later.
        if (vista->consejo_ != nullptr && IsWindow(vista->consejo_))
            DestroyWindow(vista->consejo_);
        vista->consejo_ = nullptr;
        return DefSubclassProc(ventana, mensaje, wParam, lParam);
    }
    return vista->Mensaje(mensaje, wParam, lParam);
}

LRESULT VistaGuias::Mensaje(UINT mensaje, WPARAM wParam, LPARAM lParam) {
    if ((mensaje >= WM_MOUSEFIRST && mensaje <= WM_MOUSELAST) || mensaje == WM_MOUSELEAVE)
        SeguirRaton(mensaje, wParam, lParam);
    switch (mensaje) {
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK: {
            // A click on a row's box ticks or unticks it here: an owner-data list view keeps
            // no ticks of its own.
            LVHITTESTINFO punto{};
            punto.pt = POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            SendMessageW(lista_view_, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&punto));
            // With whole-row selection a click anywhere on a row reports all of LVHT_ONITEM:
            // only the box alone is the box.
            if (punto.iItem >= 0 && (punto.flags & LVHT_ONITEM) == LVHT_ONITEMSTATEICON) {
                if (GetFocus() != lista_view_)
                    SetFocus(lista_view_);
                CambiarMarca(punto.iItem);
                return 0;
            }
            break;
        }
        case WM_KEYDOWN:
            if (wParam == VK_SPACE && GetKeyState(VK_CONTROL) >= 0) {
                const auto fila = static_cast<int>(SendMessageW(
                    lista_view_, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED));
                if (fila >= 0 && fila < lista_.Cantidad())
                    CambiarMarca(fila);
                return 0;
            }
            break;
        case WM_CHAR:
            if (wParam == L' ')
                return 0;
            break;
        default:
            break;
    }
    return DefSubclassProc(lista_view_, mensaje, wParam, lParam);
}

}  // namespace manifiesto::win32
