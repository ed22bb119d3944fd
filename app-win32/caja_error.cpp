#include "app-win32/caja_error.h"

#include <algorithm>
#include <string_view>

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
constexpr int kAnchoBotonDetalles = 120;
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

// The client area's height with the details shown or not.
int AltoCliente(const DatosCaja& datos, bool abiertos) {
    return datos.altoCerrada + (abiertos ? kAltoDetalles + kMargen : 0);
}

void MostrarDetalles(HWND caja, DatosCaja& datos, bool mostrar) {
    datos.abiertos = mostrar;
    ShowWindow(GetDlgItem(caja, kIdDetallesCaja), mostrar ? SW_SHOW : SW_HIDE);
    SetDlgItemTextW(caja, kIdBotonDetallesCaja, mostrar ? kOcultarDetalles : kMostrarDetalles);
    // The box grows downwards from where it is, as a message box's details do; by the
    // difference in client height, so that the frame stays whatever the theme made it.
    RECT marco{};
    GetWindowRect(caja, &marco);
    RECT cliente{};
    GetClientRect(caja, &cliente);
    SetWindowPos(caja, nullptr, 0, 0, marco.right - marco.left,
                 marco.bottom - marco.top + AltoCliente(datos, mostrar) - cliente.bottom,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// The box as a message box lays it out: the icon, the text, "Aceptar" at the bottom right and,
// with details, "Mostrar detalles…" at the bottom left; the details below the buttons, hidden
// until asked for, since the text already shows their start.
void Colocar(HWND caja, DatosCaja& datos) {
    const HFONT fuente = datos.fuente.get();
    const int altoTexto = std::max(kIcono, AltoDelTexto(caja, fuente, datos.texto, kAnchoTexto));
    const int izquierdaTexto = kMargen + kIcono + kMargen;
    datos.anchoCliente = izquierdaTexto + kAnchoTexto + kMargen;

    const HWND icono =
        CrearControl(caja, L"STATIC", nullptr, SS_ICON, 0,
                     RECT{kMargen, kMargen, kMargen + kIcono, kMargen + kIcono}, -1, nullptr);
    SendMessageW(icono, STM_SETICON, reinterpret_cast<WPARAM>(LoadIconW(nullptr, IDI_ERROR)), 0);
    CrearControl(caja, L"STATIC", datos.texto.c_str(), SS_LEFT | SS_NOPREFIX | SS_EDITCONTROL, 0,
                 RECT{izquierdaTexto, kMargen, izquierdaTexto + kAnchoTexto, kMargen + altoTexto},
                 kIdTextoCaja, fuente);
    const int arribaBotones = kMargen + altoTexto + kMargen;
    CrearControl(
        caja, L"BUTTON", kMostrarDetalles, BS_PUSHBUTTON | WS_TABSTOP, 0,
        RECT{kMargen, arribaBotones, kMargen + kAnchoBotonDetalles, arribaBotones + kAltoBoton},
        kIdBotonDetallesCaja, fuente);
    const HWND aceptar =
        CrearControl(caja, L"BUTTON", kAceptar, BS_DEFPUSHBUTTON | WS_TABSTOP, 0,
                     RECT{datos.anchoCliente - kMargen - kAnchoBoton, arribaBotones,
                          datos.anchoCliente - kMargen, arribaBotones + kAltoBoton},
                     IDOK, fuente);
    datos.altoCerrada = arribaBotones + kAltoBoton + kMargen;
    const HWND detalles = CrearControl(
        caja, L"EDIT", datos.detalles.c_str(),
        ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL | WS_VSCROLL | WS_TABSTOP, WS_EX_CLIENTEDGE,
        RECT{kMargen, datos.altoCerrada, datos.anchoCliente - kMargen,
             datos.altoCerrada + kAltoDetalles},
        kIdDetallesCaja, fuente);
    ShowWindow(detalles, SW_HIDE);
    CentrarConAreaCliente(caja, datos.anchoCliente, AltoCliente(datos, false));
    PonerIconoPrograma(caja);
    SendMessageW(caja, DM_SETDEFID, IDOK, 0);
    SetFocus(aceptar);
}

INT_PTR CALLBACK ProcedimientoCaja(HWND caja, UINT mensaje, WPARAM wParam, LPARAM lParam) {
    switch (mensaje) {
        case WM_INITDIALOG:
            SetWindowLongPtrW(caja, DWLP_USER, lParam);
            Colocar(caja, *reinterpret_cast<DatosCaja*>(lParam));
            // The focus is placed already.
            return FALSE;
        case WM_COMMAND:
            if (LOWORD(wParam) == kIdBotonDetallesCaja) {
                if (HIWORD(wParam) == BN_CLICKED) {
                    auto* datos = reinterpret_cast<DatosCaja*>(GetWindowLongPtrW(caja, DWLP_USER));
                    MostrarDetalles(caja, *datos, !datos->abiertos);
                }
                return TRUE;
            }
            // "Aceptar", Enter, Escape and the close button all just close it, as a message
            // box does.
            if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
                EndDialog(caja, IDOK);
                return TRUE;
            }
            return FALSE;
        default:
            return FALSE;
    }
}

// Gives the message box about to be shown on this thread the program's icon: MessageBoxW takes
// none, and a caption would show the system's default one.
class IconoEnLaCaja {
  public:
    IconoEnLaCaja()
        : gancho_(SetWindowsHookExW(WH_CBT, AlActivar, nullptr, GetCurrentThreadId())) {}
    ~IconoEnLaCaja() {
        if (gancho_ != nullptr)
            UnhookWindowsHookEx(gancho_);
    }
    IconoEnLaCaja(const IconoEnLaCaja&) = delete;
    IconoEnLaCaja& operator=(const IconoEnLaCaja&) = delete;

  private:
    static LRESULT CALLBACK AlActivar(int codigo, WPARAM wParam, LPARAM lParam) {
        if (codigo == HCBT_ACTIVATE) {
            const auto ventana = reinterpret_cast<HWND>(wParam);
            wchar_t clase[16] = {};
            // Only the box: the owner activated again when it closes keeps its own.
            if (GetClassNameW(ventana, clase, 16) > 0 && std::wstring_view(clase) == L"#32770" &&
                SendMessageW(ventana, WM_GETICON, ICON_SMALL, 0) == 0)
                PonerIconoPrograma(ventana);
        }
        return CallNextHookEx(nullptr, codigo, wParam, lParam);
    }

    HHOOK gancho_;
};

PlantillaDialogo PlantillaCaja(const std::string& titulo) {
    return PlantillaDialogo(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 0, AAncho(titulo),
                            L"MS Shell Dlg", 8);
}

}  // namespace

void MostrarCajaError(HWND dueno, const std::string& titulo, const std::string& texto,
                      const std::string& detalles) {
    if (detalles.empty()) {
        const IconoEnLaCaja icono;
        MessageBoxW(dueno, AAncho(texto).c_str(), AAncho(titulo).c_str(), MB_ICONERROR | MB_OK);
        return;
    }
    DatosCaja datos{.texto = AAncho(texto),
                    .detalles = ConFinesDeLineaWindows(detalles),
                    .fuente = FuenteDeMensajes()};
    const PlantillaDialogo plantilla = PlantillaCaja(titulo);
    MessageBeep(MB_ICONERROR);
    DialogBoxIndirectParamW(GetModuleHandleW(nullptr), plantilla.Plantilla(), dueno,
                            ProcedimientoCaja, reinterpret_cast<LPARAM>(&datos));
}

CajaDetalles::CajaDetalles(HWND dueno, const std::string& titulo, const std::string& texto,
                           const std::string& detalles)
    : datos_(std::make_unique<Datos>(Datos{.texto = AAncho(texto),
                                           .detalles = ConFinesDeLineaWindows(detalles),
                                           .fuente = FuenteDeMensajes()})) {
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
