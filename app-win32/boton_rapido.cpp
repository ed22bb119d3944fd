/*
 * Subclasses an ordinary push button so that it follows a mouse press by itself. The button going
 * down captures the mouse and shows the button pressed, moves redraw it according to whether the
 * pointer is inside, and the release notifies the parent if it falls inside and the button is
 * enabled. The capture is the only state kept: holding it means that a press is under way.
 */
#include "app-win32/boton_rapido.h"

#include <commctrl.h>
#include <windowsx.h>

#include "app-win32/controles.h"

namespace manifiesto::win32 {
namespace {

constexpr UINT_PTR kIdSubclase = 0x4252;

bool Dentro(HWND boton, LPARAM lParam) {
    RECT cliente{};
    GetClientRect(boton, &cliente);
    // The macros keep the sign: under capture the pointer can be left of the button, at -5 for
    // example, which LOWORD would read as 65531.
    const POINT punto{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    return PtInRect(&cliente, punto) != FALSE;
}

LRESULT CALLBACK Subclase(HWND boton, UINT mensaje, WPARAM wParam, LPARAM lParam, UINT_PTR /*id*/,
                          DWORD_PTR /*datos*/) {
    switch (mensaje) {
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
            // The button's own handling would take the focus: the press is followed here.
            SetCapture(boton);
            SendMessageW(boton, BM_SETSTATE, TRUE, 0);
            return 0;
        case WM_MOUSEMOVE:
            if (GetCapture() == boton) {
                SendMessageW(boton, BM_SETSTATE, Dentro(boton, lParam) ? TRUE : FALSE, 0);
                return 0;
            }
            break;
        case WM_LBUTTONUP:
            if (GetCapture() == boton) {
                const bool pulsado = Dentro(boton, lParam);
                ReleaseCapture();
                SendMessageW(boton, BM_SETSTATE, FALSE, 0);
                if (pulsado && IsWindowEnabled(boton)) {
                    SendMessageW(GetParent(boton), WM_COMMAND,
                                 MAKEWPARAM(GetDlgCtrlID(boton), BN_CLICKED),
                                 reinterpret_cast<LPARAM>(boton));
                }
                return 0;
            }
            break;
        // Also comes when another window takes the capture halfway: the button is drawn released,
        // and the later release sends no click because the capture is gone.
        case WM_CAPTURECHANGED:
            SendMessageW(boton, BM_SETSTATE, FALSE, 0);
            break;
        case WM_KEYDOWN:
        case WM_KEYUP:
        case WM_CHAR:
            // Never focused, so never pressed from the keyboard.
            return 0;
        case WM_NCDESTROY:
            RemoveWindowSubclass(boton, Subclase, kIdSubclase);
            break;
        default:
            break;
    }
    return DefSubclassProc(boton, mensaje, wParam, lParam);
}

}  // namespace

HWND CrearBotonRapido(HWND padre, const wchar_t* texto, RECT lugar, int id, HFONT fuente) {
    const HWND boton = CrearControl(padre, L"BUTTON", texto, BS_PUSHBUTTON, 0, lugar, id, fuente);
    SetWindowSubclass(boton, Subclase, kIdSubclase, 0);
    return boton;
}

}  // namespace manifiesto::win32
