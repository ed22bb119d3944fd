#include "app-win32/caja_error.h"

#include <algorithm>

#include "app-win32/controles.h"
#include "app-win32/plantilla_dialogo.h"
#include "base/texto_ancho.h"

namespace manifiesto::win32 {
namespace {

constexpr int kMargen = 12;
constexpr int kIcono = 32;
constexpr int kAnchoTexto = 420;
constexpr int kAltoDetalles = 200;
constexpr int kAnchoBoton = 75;
constexpr int kAltoBoton = 23;

using DatosCaja = CajaDetalles::Datos;

// The details are lines ended by "\n"; an edit box breaks lines only at "\r\n".
std::wstring ConFinesDeLineaWindows(const std::string& texto) {
    std::wstring ancho = AAncho(texto);
    std::wstring resultado;
    resultado.reserve(ancho.size() + ancho.size() / 16);
    for (std::size_t i = 0; i < ancho.size(); ++i) {
        if (ancho[i] == L'\n' && (i == 0 || ancho[i - 1] != L'\r'))
            resultado += L'\r';
        resultado += ancho[i];
    }
    return resultado;
}

Fuente FuenteDeMensajes() {
    NONCLIENTMETRICSW metricas{};
    metricas.cbSize = sizeof(metricas);
    if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metricas), &metricas, 0))
        return Fuente(CreateFontIndirectW(&metricas.lfMessageFont));
    return CrearFuente(L"Tahoma", 8);
}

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

void Colocar(HWND caja, DatosCaja& datos) {
    const HFONT fuente = datos.fuente.get();
    const int altoTexto = std::max(kIcono, AltoDelTexto(caja, fuente, datos.texto, kAnchoTexto));
    const int izquierdaTexto = kMargen + kIcono + kMargen;
    const int anchoCliente = izquierdaTexto + kAnchoTexto + kMargen;

    const HWND icono =
        CrearControl(caja, L"STATIC", nullptr, SS_ICON, 0,
                     RECT{kMargen, kMargen, kMargen + kIcono, kMargen + kIcono}, -1, nullptr);
    SendMessageW(icono, STM_SETICON, reinterpret_cast<WPARAM>(LoadIconW(nullptr, IDI_ERROR)), 0);
    CrearControl(caja, L"STATIC", datos.texto.c_str(), SS_LEFT | SS_NOPREFIX | SS_EDITCONTROL, 0,
                 RECT{izquierdaTexto, kMargen, izquierdaTexto + kAnchoTexto, kMargen + altoTexto},
                 kIdTextoCaja, fuente);
    const int arribaDetalles = kMargen + altoTexto + kMargen;
    CrearControl(
        caja, L"EDIT", datos.detalles.c_str(),
        ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL | WS_VSCROLL | WS_TABSTOP, WS_EX_CLIENTEDGE,
        RECT{kMargen, arribaDetalles, anchoCliente - kMargen, arribaDetalles + kAltoDetalles},
        kIdDetallesCaja, fuente);
    const int arribaBoton = arribaDetalles + kAltoDetalles + kMargen;
    const HWND ok = CrearControl(caja, L"BUTTON", L"OK", BS_DEFPUSHBUTTON | WS_TABSTOP, 0,
                                 RECT{anchoCliente - kMargen - kAnchoBoton, arribaBoton,
                                      anchoCliente - kMargen, arribaBoton + kAltoBoton},
                                 IDOK, fuente);
    CentrarConAreaCliente(caja, anchoCliente, arribaBoton + kAltoBoton + kMargen);
    SendMessageW(caja, DM_SETDEFID, IDOK, 0);
    SetFocus(ok);
}

INT_PTR CALLBACK ProcedimientoCaja(HWND caja, UINT mensaje, WPARAM wParam, LPARAM lParam) {
    switch (mensaje) {
        case WM_INITDIALOG:
            SetWindowLongPtrW(caja, DWLP_USER, lParam);
            Colocar(caja, *reinterpret_cast<DatosCaja*>(lParam));
            // The focus is placed already.
            return FALSE;
        case WM_COMMAND:
            // OK, Enter, Escape and the close button all just close it, as a message box does.
            if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
                EndDialog(caja, IDOK);
                return TRUE;
            }
            return FALSE;
        default:
            return FALSE;
    }
}

PlantillaDialogo PlantillaCaja(const std::string& titulo) {
    return PlantillaDialogo(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 0, AAncho(titulo),
                            L"MS Shell Dlg", 8);
}

}  // namespace

void MostrarCajaError(HWND dueno, const std::string& titulo, const std::string& texto,
                      const std::string& detalles) {
    if (detalles.empty()) {
        MessageBoxW(dueno, AAncho(texto).c_str(), AAncho(titulo).c_str(), MB_ICONERROR | MB_OK);
        return;
    }
    DatosCaja datos{AAncho(texto), ConFinesDeLineaWindows(detalles), FuenteDeMensajes()};
    const PlantillaDialogo plantilla = PlantillaCaja(titulo);
    MessageBeep(MB_ICONERROR);
    DialogBoxIndirectParamW(GetModuleHandleW(nullptr), plantilla.Plantilla(), dueno,
                            ProcedimientoCaja, reinterpret_cast<LPARAM>(&datos));
}

CajaDetalles::CajaDetalles(HWND dueno, const std::string& titulo, const std::string& texto,
                           const std::string& detalles)
    : datos_(std::make_unique<Datos>(
          Datos{AAncho(texto), ConFinesDeLineaWindows(detalles), FuenteDeMensajes()})) {
    const PlantillaDialogo plantilla = PlantillaCaja(titulo);
    ventana_ =
        CreateDialogIndirectParamW(GetModuleHandleW(nullptr), plantilla.Plantilla(), dueno,
                                   ProcedimientoCaja, reinterpret_cast<LPARAM>(datos_.get()));
}

CajaDetalles::~CajaDetalles() {
    if (ventana_ != nullptr)
        DestroyWindow(ventana_);
}

}  // namespace manifiesto::win32
