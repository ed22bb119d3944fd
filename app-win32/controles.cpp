#include "app-win32/controles.h"

#include "base/texto_ancho.h"

namespace manifiesto::win32 {

Fuente CrearFuente(const wchar_t* nombre, int puntos) {
    // The program is not aware of the screen's resolution: Windows reports 96 dots per inch
    // and scales the whole window where the setting is higher.
    const HDC pantalla = GetDC(nullptr);
    const int puntosPorPulgada = GetDeviceCaps(pantalla, LOGPIXELSY);
    ReleaseDC(nullptr, pantalla);
    LOGFONTW descripcion{};
    descripcion.lfHeight = -MulDiv(puntos, puntosPorPulgada, 72);
    descripcion.lfWeight = FW_NORMAL;
    descripcion.lfCharSet = DEFAULT_CHARSET;
    descripcion.lfOutPrecision = OUT_DEFAULT_PRECIS;
    descripcion.lfClipPrecision = CLIP_DEFAULT_PRECIS;
    descripcion.lfQuality = DEFAULT_QUALITY;
    descripcion.lfPitchAndFamily = DEFAULT_PITCH | FF_DONTCARE;
    lstrcpynW(descripcion.lfFaceName, nombre, LF_FACESIZE);
    return Fuente(CreateFontIndirectW(&descripcion));
}

std::string TextoDe(HWND control) {
    const int largo = GetWindowTextLengthW(control);
    std::wstring texto(static_cast<std::size_t>(largo) + 1, L'\0');
    const int leidos = GetWindowTextW(control, texto.data(), largo + 1);
    texto.resize(static_cast<std::size_t>(leidos < 0 ? 0 : leidos));
    return DesdeAncho(texto);
}

void PonerTexto(HWND control, std::string_view texto) {
    SetWindowTextW(control, AAncho(texto).c_str());
}

HWND CrearControl(HWND padre, const wchar_t* clase, const wchar_t* texto, DWORD estilo,
                  DWORD estiloExtendido, RECT lugar, int id, HFONT fuente) {
    const HWND control = CreateWindowExW(
        estiloExtendido, clase, texto, WS_CHILD | WS_VISIBLE | estilo, lugar.left, lugar.top,
        lugar.right - lugar.left, lugar.bottom - lugar.top, padre,
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr), nullptr);
    if (control != nullptr && fuente != nullptr)
        SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(fuente), FALSE);
    return control;
}

HWND CrearEtiqueta(HWND padre, std::string_view texto, int izquierda, int arriba, HFONT fuente,
                   int alto) {
    // No word wrap: a label one pixel narrower than its text in the drawing would move its last
    // word to a second line, below the label's height, and lose it.
    const HWND etiqueta =
        CrearControl(padre, L"STATIC", AAncho(texto).c_str(), SS_LEFTNOWORDWRAP | SS_NOPREFIX, 0,
                     RECT{izquierda, arriba, izquierda, arriba + alto}, -1, fuente);
    AjustarEtiqueta(etiqueta, alto);
    return etiqueta;
}

SIZE MedidaDelTexto(HWND control) {
    const int largo = GetWindowTextLengthW(control);
    std::wstring texto(static_cast<std::size_t>(largo) + 1, L'\0');
    texto.resize(static_cast<std::size_t>(GetWindowTextW(control, texto.data(), largo + 1)));
    // Measured in the font the control draws with, selected into its own device context: the
    // system font the context starts with is another size.
    const HDC dc = GetDC(control);
    const auto fuente = reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0));
    const HGDIOBJ anterior = fuente != nullptr ? SelectObject(dc, fuente) : nullptr;
    SIZE medida{0, 0};
    GetTextExtentPoint32W(dc, texto.c_str(), static_cast<int>(texto.size()), &medida);
    if (texto.empty()) {
        TEXTMETRICW metricas{};
        GetTextMetricsW(dc, &metricas);
        medida.cy = metricas.tmHeight;
    }
    if (anterior != nullptr)
        SelectObject(dc, anterior);
    ReleaseDC(control, dc);
    return medida;
}

void AjustarEtiqueta(HWND etiqueta, int alto) {
    const SIZE medida = MedidaDelTexto(etiqueta);
    const RECT antes = Lugar(etiqueta);
    SetWindowPos(etiqueta, nullptr, 0, 0, medida.cx, medida.cy > alto ? medida.cy : alto,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // The label is drawn whole with its new text and size, and the parent where a longer text
    // was: a parent that does not clip its children paints its background over them, and a
    // label that only grew would keep the part its old size clipped away.
    RECT despues = Lugar(etiqueta);
    UnionRect(&despues, &despues, &antes);
    RedrawWindow(GetParent(etiqueta), &despues, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

void ColocarDespuesDe(HWND etiqueta, HWND control, int separacion, bool conservarDerecha) {
    const RECT lugarEtiqueta = Lugar(etiqueta);
    const RECT lugar = Lugar(control);
    const int izquierda = lugarEtiqueta.right + separacion;
    if (lugar.left >= izquierda)
        return;
    const int ancho = conservarDerecha ? lugar.right - izquierda : lugar.right - lugar.left;
    SetWindowPos(control, nullptr, izquierda, lugar.top, ancho > 0 ? ancho : 0,
                 lugar.bottom - lugar.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

RECT Lugar(HWND ventana) {
    RECT lugar{};
    GetWindowRect(ventana, &lugar);
    const HWND padre = GetAncestor(ventana, GA_PARENT);
    if (padre != nullptr && padre != GetDesktopWindow())
        MapWindowPoints(HWND_DESKTOP, padre, reinterpret_cast<POINT*>(&lugar), 2);
    return lugar;
}

void CentrarConAreaCliente(HWND ventana, int ancho, int alto) {
    RECT marco{0, 0, ancho, alto};
    AdjustWindowRectEx(&marco, static_cast<DWORD>(GetWindowLongPtrW(ventana, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongPtrW(ventana, GWL_EXSTYLE)));
    const int anchoTotal = marco.right - marco.left;
    const int altoTotal = marco.bottom - marco.top;
    const int x = (GetSystemMetrics(SM_CXSCREEN) - anchoTotal) / 2;
    const int y = (GetSystemMetrics(SM_CYSCREEN) - altoTotal) / 2;
    SetWindowPos(ventana, nullptr, x, y, anchoTotal, altoTotal, SWP_NOZORDER | SWP_NOACTIVATE);
    // A caption that wraps its buttons on a narrow theme makes the frame taller than asked:
    // the client area is what the layout is measured in.
    RECT cliente{};
    GetClientRect(ventana, &cliente);
    if (cliente.right != ancho || cliente.bottom != alto) {
        SetWindowPos(ventana, nullptr, 0, 0, anchoTotal + ancho - cliente.right,
                     altoTotal + alto - cliente.bottom, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

void PonerIconoPrograma(HWND ventana) {
    const HINSTANCE instancia = GetModuleHandleW(nullptr);
    // Shared icons from the resources live as long as the program; nothing to free.
    const auto grande = static_cast<HICON>(LoadImageW(instancia, L"MAINICON", IMAGE_ICON,
                                                      GetSystemMetrics(SM_CXICON),
                                                      GetSystemMetrics(SM_CYICON), LR_SHARED));
    const auto pequeno = static_cast<HICON>(LoadImageW(instancia, L"MAINICON", IMAGE_ICON,
                                                       GetSystemMetrics(SM_CXSMICON),
                                                       GetSystemMetrics(SM_CYSMICON), LR_SHARED));
    if (grande != nullptr)
        SendMessageW(ventana, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(grande));
    if (pequeno != nullptr)
        SendMessageW(ventana, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(pequeno));
}

}  // namespace manifiesto::win32
