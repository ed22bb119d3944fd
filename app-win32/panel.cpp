/*
 * Creates a child window that groups controls, painting only its raised edge and passing their
 * messages up to its own parent. Creation registers the window class on first need.
 */
#include "app-win32/panel.h"

namespace manifiesto::win32 {
namespace {

constexpr const wchar_t* kClase = L"ManifiestoPanel";

LRESULT CALLBACK ProcedimientoPanel(HWND panel, UINT mensaje, WPARAM wParam, LPARAM lParam) {
    switch (mensaje) {
        case WM_COMMAND:
        case WM_NOTIFY:
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLORBTN:
        case WM_DRAWITEM:
            // The parent's result goes back to the control: for the colour requests it is the
            // brush to paint with.
            return SendMessageW(GetParent(panel), mensaje, wParam, lParam);
        case WM_PAINT: {
            PAINTSTRUCT pintura;
            const HDC dc = BeginPaint(panel, &pintura);
            RECT borde{};
            GetClientRect(panel, &borde);
            DrawEdge(dc, &borde, BDR_RAISEDINNER, BF_RECT);
            EndPaint(panel, &pintura);
            return 0;
        }
        default:
            return DefWindowProcW(panel, mensaje, wParam, lParam);
    }
}

void Registrar() {
    WNDCLASSEXW clase{};
    // Once the first panel has registered the class, later ones stop here.
    if (GetClassInfoExW(GetModuleHandleW(nullptr), kClase, &clase))
        return;
    clase.cbSize = sizeof(clase);
    clase.lpfnWndProc = ProcedimientoPanel;
    clase.hInstance = GetModuleHandleW(nullptr);
    clase.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    // A system colour stands in for a brush as its index plus one: COLOR_BTNFACE is 15, so 16.
    clase.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    clase.lpszClassName = kClase;
    RegisterClassExW(&clase);
}

}  // namespace

HWND CrearPanel(HWND padre, RECT lugar, int id) {
    Registrar();
    // WS_EX_CONTROLPARENT lets Tab reach the controls inside; for a child window the menu argument
    // carries its id.
    return CreateWindowExW(
        WS_EX_CONTROLPARENT, kClase, L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, lugar.left,
        lugar.top, lugar.right - lugar.left, lugar.bottom - lugar.top, padre,
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr), nullptr);
}

}  // namespace manifiesto::win32
