/*
 * Asks for a password in a modal dialog built from a template in memory. PedirClaveEnCaja() passes
 * the address of its own DatosClave to the dialog, which stores it in DWLP_USER and creates the
 * controls while initialising. Accepting moves the edit box's text into that structure before the
 * dialog ends; cancelling leaves it without a password. The result code then decides whether the
 * caller gets one.
 */
#include "app-win32/caja_clave.h"

#include <algorithm>
#include <vector>

#include "app-win32/controles.h"
#include "app-win32/plantilla_dialogo.h"
#include "base/texto_ancho.h"

namespace manifiesto::win32 {
namespace {

constexpr int kMargen = 12;
constexpr int kAnchoTexto = 360;
constexpr int kAltoEdicion = 21;
constexpr int kAnchoBoton = 75;
constexpr int kAltoBoton = 23;

// Lives on the stack of PedirClaveEnCaja() while the modal loop runs, which keeps the dialog's raw
// pointer to it valid. The controls use its font, so it must outlast them too.
struct DatosClave {
    std::wstring texto;
    Fuente fuente;
    std::optional<ClaveSecreta> clave;
};

// DT_CALCRECT draws nothing: it keeps the given width and moves the rectangle's bottom down to fit
// the wrapped lines. The font has to be selected first, or the height would be that of another
// one.
int AltoDelTexto(HWND ventana, HFONT fuente, const std::wstring& texto, int ancho) {
    const HDC dc = GetDC(ventana);
    const HGDIOBJ anterior = SelectObject(dc, fuente);
    RECT medida{0, 0, ancho, 0};
    DrawTextW(dc, texto.c_str(), static_cast<int>(texto.size()), &medida,
              DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | DT_EDITCONTROL);
    SelectObject(dc, anterior);
    ReleaseDC(ventana, dc);
    return medida.bottom - medida.top;
}

// Stacks the controls downwards from the measured text. With a text 30 high, the edit box starts
// at 12 + 30 + 8 = 50, the buttons at 50 + 21 + 12 = 83, and the client area is 384 wide and 83 +
// 23 + 12 = 118 high.
void Colocar(HWND caja, DatosClave& datos) {
    const HFONT fuente = datos.fuente.get();
    const int altoTexto = AltoDelTexto(caja, fuente, datos.texto, kAnchoTexto);
    CrearControl(caja, L"STATIC", datos.texto.c_str(), SS_LEFT | SS_NOPREFIX, 0,
                 RECT{kMargen, kMargen, kMargen + kAnchoTexto, kMargen + altoTexto}, kIdTextoClave,
                 fuente);
    const int arribaEdicion = kMargen + altoTexto + 8;
    const HWND edicion = CrearControl(
        caja, L"EDIT", L"", ES_PASSWORD | ES_AUTOHSCROLL | WS_TABSTOP, WS_EX_CLIENTEDGE,
        RECT{kMargen, arribaEdicion, kMargen + kAnchoTexto, arribaEdicion + kAltoEdicion},
        kIdEdicionClave, fuente);
    const int arribaBotones = arribaEdicion + kAltoEdicion + kMargen;
    const int derecha = kMargen + kAnchoTexto;
    CrearControl(caja, L"BUTTON", L"Aceptar", BS_DEFPUSHBUTTON | WS_TABSTOP, 0,
                 RECT{derecha - 2 * kAnchoBoton - 6, arribaBotones, derecha - kAnchoBoton - 6,
                      arribaBotones + kAltoBoton},
                 IDOK, fuente);
    CrearControl(caja, L"BUTTON", L"Cancelar", BS_PUSHBUTTON | WS_TABSTOP, 0,
                 RECT{derecha - kAnchoBoton, arribaBotones, derecha, arribaBotones + kAltoBoton},
                 IDCANCEL, fuente);
    CentrarConAreaCliente(caja, kAnchoTexto + 2 * kMargen, arribaBotones + kAltoBoton + kMargen);
    PonerIconoPrograma(caja);
    SendMessageW(caja, DM_SETDEFID, IDOK, 0);
    SetFocus(edicion);
}

// What the edit box holds, taken out of it: the box is emptied and the copy made on the way
// wiped.
ClaveSecreta Tomar(HWND edicion) {
    const int largo = GetWindowTextLengthW(edicion);
    // GetWindowTextW counts the closing null in its limit, so 6 characters need 7 places; the view
    // made below leaves the null out.
    std::vector<wchar_t> ancho(static_cast<std::size_t>(largo) + 1, L'\0');
    GetWindowTextW(edicion, ancho.data(), largo + 1);
    SetWindowTextW(edicion, L"");
    std::string texto =
        DesdeAncho(std::wstring_view(ancho.data(), static_cast<std::size_t>(largo)));
    // Unlike a plain memset just before the vector is freed, this call is not optimised away.
    SecureZeroMemory(ancho.data(), ancho.size() * sizeof(wchar_t));
    return ClaveSecreta(std::move(texto));
}

INT_PTR CALLBACK ProcedimientoClave(HWND caja, UINT mensaje, WPARAM wParam, LPARAM lParam) {
    switch (mensaje) {
        case WM_INITDIALOG:
            SetWindowLongPtrW(caja, DWLP_USER, lParam);
            Colocar(caja, *reinterpret_cast<DatosClave*>(lParam));
            return FALSE;  // the focus is in the edit box already
        case WM_COMMAND: {
            auto* datos = reinterpret_cast<DatosClave*>(GetWindowLongPtrW(caja, DWLP_USER));
            if (LOWORD(wParam) == IDOK) {
                datos->clave = Tomar(GetDlgItem(caja, kIdEdicionClave));
                EndDialog(caja, IDOK);
                return TRUE;
            }
            if (LOWORD(wParam) == IDCANCEL) {
                // A password typed and then cancelled is not left in the edit box either.
                SetDlgItemTextW(caja, kIdEdicionClave, L"");
                EndDialog(caja, IDCANCEL);
                return TRUE;
            }
            return FALSE;
        }
        default:
            return FALSE;
    }
}

}  // namespace

std::optional<ClaveSecreta> PedirClaveEnCaja(HWND dueno, const std::string& titulo,
                                             const std::string& texto) {
    NONCLIENTMETRICSW metricas{};
    // The size must be set before the call, or it fails; the font is then Tahoma 8 instead of the
    // system's message font.
    metricas.cbSize = sizeof(metricas);
    DatosClave datos{
        .texto = AAncho(texto),
        .fuente = SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metricas), &metricas, 0)
                      ? Fuente(CreateFontIndirectW(&metricas.lfMessageFont))
                      : CrearFuente(L"Tahoma", 8),
        .clave = std::nullopt};
    const PlantillaDialogo plantilla(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 0,
                                     AAncho(titulo), L"MS Shell Dlg", 8);
    // Anything but IDOK gives nothing, including the 0 or -1 returned when the dialog could not be
    // created.
    if (DialogBoxIndirectParamW(GetModuleHandleW(nullptr), plantilla.Plantilla(), dueno,
                                ProcedimientoClave, reinterpret_cast<LPARAM>(&datos)) != IDOK)
        return std::nullopt;
    return std::move(datos.clave);
}

}  // namespace manifiesto::win32
