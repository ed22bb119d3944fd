/*
 * Keeps an edit control and a date mask in step: the mask holds the positions and the cursor, the
 * control displays them and owns the selection. Messages reach Subclase, which passes them to
 * Mensaje; an edit reads the control's selection, changes the mask and ends in Mostrar, which
 * writes the mask back. Arrows and copying stay with the control, so its caret may differ from the
 * mask's cursor until the next edit reads it. Leaving for another control of the same window asks
 * the mask first, and a refusal returns later as kMensajeRechazo, handled by Rechazar.
 */
#include "app-win32/caja_fecha.h"

#include <commctrl.h>

#include <algorithm>

#include "base/texto_ancho.h"

namespace manifiesto::win32 {
namespace {

constexpr UINT_PTR kIdSubclase = 0x4D46;  // one subclass of ours per box

}  // namespace

// The control keeps this object's address as the subclass data, so the object has to stay where it
// was built. The first Mostrar replaces whatever text the control had with the mask's.
CajaFecha::CajaFecha(HWND edicion, std::string_view separador)
    : edicion_(edicion), mascara_(separador) {
    SetWindowSubclass(edicion_, Subclase, kIdSubclase, reinterpret_cast<DWORD_PTR>(this));
    Mostrar();
}

CajaFecha::~CajaFecha() {
    // Null when the window was destroyed first: WM_NCDESTROY has then already removed the
    // subclass.
    if (edicion_ != nullptr)
        RemoveWindowSubclass(edicion_, Subclase, kIdSubclase);
}

void CajaFecha::PonerTexto(std::string_view texto) {
    mascara_.PonerTexto(texto);
    Mostrar();
}

// The whole text is replaced on each change, which loses the control's caret, so it is set again
// from the mask; equal start and end leave nothing selected.
void CajaFecha::Mostrar() {
    SetWindowTextW(edicion_, AAncho(mascara_.TextoEditado()).c_str());
    const int cursor = mascara_.Cursor();
    SendMessageW(edicion_, EM_SETSEL, static_cast<WPARAM>(cursor), cursor);
}

void CajaFecha::Seleccion(int& desde, int& hasta) const {
    DWORD inicio = 0;
    DWORD fin = 0;
    SendMessageW(edicion_, EM_GETSEL, reinterpret_cast<WPARAM>(&inicio),
                 reinterpret_cast<LPARAM>(&fin));
    desde = static_cast<int>(std::min(inicio, fin));
    hasta = static_cast<int>(std::max(inicio, fin));
}

// Without a selection the mask's cursor takes the caret's place, since arrows and clicks move the
// caret without telling the mask. With 3 to 5 selected the mask clears that range; with the caret
// at 3 it only moves there.
void CajaFecha::BorrarSeleccionSiHay() {
    int desde = 0;
    int hasta = 0;
    Seleccion(desde, hasta);
    if (hasta > desde)
        mascara_.Borrar(desde, hasta);
    else
        mascara_.MoverCursor(desde);
}

void CajaFecha::Escribir(wchar_t caracter) {
    // Checked before the selection is touched, so a stray letter beeps and leaves the selected
    // digits as they were.
    if (caracter < L'0' || caracter > L'9') {
        MessageBeep(MB_OK);
        return;
    }
    BorrarSeleccionSiHay();
    if (!mascara_.Escribir(static_cast<char32_t>(caracter)))
        MessageBeep(MB_OK);
    Mostrar();
}

void CajaFecha::Pegar() {
    if (!IsClipboardFormatAvailable(CF_UNICODETEXT) || !OpenClipboard(edicion_))
        return;
    std::wstring texto;
    if (const HANDLE datos = GetClipboardData(CF_UNICODETEXT)) {
        if (const auto* caracteres = static_cast<const wchar_t*>(GlobalLock(datos))) {
            // Copied while the clipboard is open, because the handle belongs to the clipboard and
            // may not be used after CloseClipboard.
            texto = caracteres;
            GlobalUnlock(datos);
        }
    }
    CloseClipboard();
    // The digits of what is pasted go in one after another, as if typed; the separators and
    // anything else are passed over.
    BorrarSeleccionSiHay();
    // From "12/03/2024" the mask is offered 1, 2, 0, 3, 2, 0, 2, 4; the first digit it refuses
    // ends the paste, and those already taken stay.
    for (const wchar_t caracter : texto) {
        if (caracter >= L'0' && caracter <= L'9' &&
            !mascara_.Escribir(static_cast<char32_t>(caracter)))
            break;
    }
    Mostrar();
}

void CajaFecha::Cortar() {
    int desde = 0;
    int hasta = 0;
    Seleccion(desde, hasta);
    if (hasta <= desde)
        return;
    // The control copies its own selected text, so this comes before Mostrar replaces it.
    // DefSubclassProc works only inside a subclass procedure, so Cortar may be called only while a
    // message is being handled.
    DefSubclassProc(edicion_, WM_COPY, 0, 0);
    mascara_.Borrar(desde, hasta);
    Mostrar();
}

bool CajaFecha::DeEstaVentana(HWND otra) const {
    if (otra == nullptr)
        return false;
    const HWND raiz = GetAncestor(edicion_, GA_ROOT);
    // A message box or dialog is its own root even when this window owns it, so it does not count;
    // nor does the root window itself.
    return otra != raiz && GetAncestor(otra, GA_ROOT) == raiz;
}

void CajaFecha::Rechazar(int posicion) {
    MessageBeep(MB_OK);
    SetFocus(edicion_);
    // Placed after SetFocus, whose WM_SETFOCUS runs the mask's AlEnfocar first, so that control
    // and mask both end at the refused position.
    SendMessageW(edicion_, EM_SETSEL, static_cast<WPARAM>(posicion), posicion);
    mascara_.MoverCursor(posicion);
    // Cleared before the handler runs, so that an exit the handler causes is checked like any
    // other.
    rechazando_ = false;
    if (alRechazar_)
        alRechazar_();
}

LRESULT CALLBACK CajaFecha::Subclase(HWND ventana, UINT mensaje, WPARAM wParam, LPARAM lParam,
                                     UINT_PTR /*id*/, DWORD_PTR datos) {
    auto* caja = reinterpret_cast<CajaFecha*>(datos);
    if (mensaje == WM_NCDESTROY) {
        RemoveWindowSubclass(ventana, Subclase, kIdSubclase);
        caja->edicion_ = nullptr;
        return DefSubclassProc(ventana, mensaje, wParam, lParam);
    }
    return caja->Mensaje(mensaje, wParam, lParam);
}

LRESULT CajaFecha::Mensaje(UINT mensaje, WPARAM wParam, LPARAM lParam) {
    switch (mensaje) {
        case WM_GETDLGCODE: {
            LRESULT codigo = DefSubclassProc(edicion_, mensaje, wParam, lParam);
            // Escape is the box's own while there is a change to undo; otherwise it goes on to
            // the window.
            const auto* tecla = reinterpret_cast<const MSG*>(lParam);
            // The dialog code is also asked for with no message, hence the null check. Claiming
            // the key keeps the dialog handling from turning Escape into a cancel.
            if (tecla != nullptr && tecla->message == WM_KEYDOWN && tecla->wParam == VK_ESCAPE &&
                mascara_.Cambiada())
                codigo |= DLGC_WANTMESSAGE;
            return codigo;
        }
        case WM_KEYDOWN:
            switch (wParam) {
                case VK_ESCAPE:
                    if (mascara_.Escape())
                        Mostrar();
                    return 0;
                case VK_DELETE: {
                    if (GetKeyState(VK_SHIFT) < 0) {
                        Cortar();
                        return 0;
                    }
                    int desde = 0;
                    int hasta = 0;
                    Seleccion(desde, hasta);
                    // An empty range is passed on too: with the caret at 3 the mask gets 3 and 3,
                    // and decides what Delete does there.
                    mascara_.Borrar(desde, hasta);
                    Mostrar();
                    return 0;
                }
                default:
                    // Arrows, Home, End, Shift+Insert and Ctrl+Insert: the edit control's own.
                    return DefSubclassProc(edicion_, mensaje, wParam, lParam);
            }
        case WM_CHAR: {
            const auto caracter = static_cast<wchar_t>(wParam);
            switch (caracter) {
                case L'\b': {
                    int desde = 0;
                    int hasta = 0;
                    Seleccion(desde, hasta);
                    if (hasta > desde) {
                        mascara_.Borrar(desde, hasta);
                    } else {
                        // Retroceso works from the mask's own cursor, which must first catch up
                        // with the caret.
                        mascara_.MoverCursor(desde);
                        mascara_.Retroceso();
                    }
                    Mostrar();
                    return 0;
                }
                case 0x01:  // Ctrl+A
                case 0x03:  // Ctrl+C
                case 0x16:  // Ctrl+V: becomes WM_PASTE
                case 0x18:  // Ctrl+X: becomes WM_CUT
                    return DefSubclassProc(edicion_, mensaje, wParam, lParam);
                case 0x1B:  // Escape, handled as a key
                    return 0;
                default:
                    // Other control characters, such as Tab or Enter, are dropped here without the
                    // beep Escribir would give.
                    if (caracter < L' ')
                        return 0;
                    Escribir(caracter);
                    return 0;
            }
        }
        case WM_PASTE:
            Pegar();
            return 0;
        case WM_CUT:
            Cortar();
            return 0;
        case WM_CLEAR: {
            int desde = 0;
            int hasta = 0;
            Seleccion(desde, hasta);
            if (hasta > desde) {
                mascara_.Borrar(desde, hasta);
                Mostrar();
            }
            return 0;
        }
        case WM_UNDO:
        case EM_UNDO:
            // The edit control's own undo would bring back text outside the mask.
            return 0;
        case WM_SETFOCUS:
            if (DeEstaVentana(reinterpret_cast<HWND>(wParam)))
                mascara_.AlEnfocar();
            return DefSubclassProc(edicion_, mensaje, wParam, lParam);
        case WM_KILLFOCUS: {
            const LRESULT resultado = DefSubclassProc(edicion_, mensaje, wParam, lParam);
            // While a refusal is pending, further exits are not asked about, so only one message
            // is posted at a time.
            if (!rechazando_ && DeEstaVentana(reinterpret_cast<HWND>(wParam))) {
                if (const std::optional<int> posicion = mascara_.AlSalir()) {
                    // The focus comes back once the move under way has ended.
                    rechazando_ = true;
                    PostMessageW(edicion_, kMensajeRechazo, static_cast<WPARAM>(*posicion), 0);
                }
            }
            return resultado;
        }
        case kMensajeRechazo:
            Rechazar(static_cast<int>(wParam));
            return 0;
        default:
            return DefSubclassProc(edicion_, mensaje, wParam, lParam);
    }
}

}  // namespace manifiesto::win32
