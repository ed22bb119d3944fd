#include "app-win32/frm_datos.h"

#include "app-win32/plantilla_dialogo.h"

namespace manifiesto::win32 {
namespace {

struct Renglon {
    const char* etiqueta;
    RECT lugarEtiqueta;  // left, top, width, height
    RECT lugarCaja;
};

// Left, top, width and height in pixels of the client area.
constexpr Renglon kRenglones[] = {
    {"AWD:", {16, 16, 28, 13}, {101, 13, 164, 21}},
    {"Pais:", {16, 40, 23, 13}, {101, 37, 98, 21}},
    {"Ciudad:", {16, 64, 37, 13}, {101, 58, 98, 21}},
    {"Master:", {16, 88, 37, 13}, {101, 85, 164, 21}},
    {"Consignatario:", {16, 112, 70, 13}, {101, 109, 280, 21}},
    {"Bultos:", {16, 137, 33, 13}, {101, 134, 98, 21}},
    {"Kilos:", {16, 161, 25, 13}, {101, 158, 98, 21}},
    {"Descripción:", {16, 185, 58, 13}, {101, 182, 280, 21}},
    {"Embarcador:", {16, 209, 61, 13}, {101, 206, 280, 21}},
};

RECT Rectangulo(RECT lugar) {
    return RECT{lugar.left, lugar.top, lugar.left + lugar.right, lugar.top + lugar.bottom};
}

}  // namespace

TfrmDatos::TfrmDatos(HWND dueno) : fuente_(CrearFuente(L"Tahoma", 8)) {
    // Single border, system menu, minimise, maximise and close: the layout's default frame.
    const PlantillaDialogo plantilla(
        WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX, 0, L"Datos",
        L"Tahoma", 8);
    CreateDialogIndirectParamW(GetModuleHandleW(nullptr), plantilla.Plantilla(), dueno,
                               Procedimiento, reinterpret_cast<LPARAM>(this));
}

TfrmDatos::~TfrmDatos() {
    if (ventana_ != nullptr)
        DestroyWindow(ventana_);
}

std::array<HWND, 9> TfrmDatos::Cajas() const {
    return {txtAWD,    txtPais,  txtCiudad,      txtMaster,    txtConsignatario,
            txtBultos, txtKilos, txtDescripcion, txtEmbarcador};
}

void TfrmDatos::CrearControles() {
    // Created in the order of the table: the Tab key follows it, then goes to the button.
    HWND* const cajas[] = {&txtAWD,    &txtPais,  &txtCiudad,      &txtMaster,    &txtConsignatario,
                           &txtBultos, &txtKilos, &txtDescripcion, &txtEmbarcador};
    for (std::size_t i = 0; i < std::size(kRenglones); ++i) {
        const Renglon& renglon = kRenglones[i];
        etiquetas[i] =
            CrearEtiqueta(ventana_, renglon.etiqueta, renglon.lugarEtiqueta.left,
                          renglon.lugarEtiqueta.top, fuente_.get(), renglon.lugarEtiqueta.bottom);
        *cajas[i] = CrearControl(ventana_, L"EDIT", L"", ES_UPPERCASE | ES_AUTOHSCROLL | WS_TABSTOP,
                                 WS_EX_CLIENTEDGE, Rectangulo(renglon.lugarCaja),
                                 kIdPrimeraCaja + static_cast<int>(i), fuente_.get());
        // No limit on the length of a text.
        SendMessageW(*cajas[i], EM_SETLIMITTEXT, 0, 0);
    }
    btnAceptar = CrearControl(ventana_, L"BUTTON", L"Guardar", BS_PUSHBUTTON | WS_TABSTOP, 0,
                              Rectangulo(RECT{308, 237, 75, 25}), kIdGuardar, fuente_.get());
    CentrarConAreaCliente(ventana_, kAncho, kAlto);
}

INT_PTR CALLBACK TfrmDatos::Procedimiento(HWND ventana, UINT mensaje, WPARAM wParam,
                                          LPARAM lParam) {
    if (mensaje == WM_INITDIALOG) {
        auto* dialogo = reinterpret_cast<TfrmDatos*>(lParam);
        SetWindowLongPtrW(ventana, DWLP_USER, lParam);
        dialogo->ventana_ = ventana;
    }
    auto* dialogo = reinterpret_cast<TfrmDatos*>(GetWindowLongPtrW(ventana, DWLP_USER));
    if (dialogo == nullptr)
        return FALSE;
    // Nothing here can throw past a window procedure: it only creates controls and sets flags.
    return dialogo->Mensaje(mensaje, wParam, lParam);
}

INT_PTR TfrmDatos::Mensaje(UINT mensaje, WPARAM wParam, LPARAM /*lParam*/) {
    switch (mensaje) {
        case WM_INITDIALOG:
            CrearControles();
            PonerIconoPrograma(ventana_);
            SetFocus(txtAWD);
            return FALSE;
        case WM_COMMAND:
            switch (LOWORD(wParam)) {
                case kIdGuardar:
                    if (HIWORD(wParam) == BN_CLICKED)
                        Cerrar(IDOK);
                    return TRUE;
                case IDOK:
                    // The dialog manager's answer to Enter. Only the button itself, while it
                    // has the focus, is pressed by it.
                    if (GetFocus() == btnAceptar)
                        Cerrar(IDOK);
                    return TRUE;
                case IDCANCEL:
                    // Escape: neither the default nor a cancel button exists.
                    return TRUE;
                default:
                    return FALSE;
            }
        case WM_CLOSE:
            // The close button, the system menu and Alt+F4.
            Cerrar(IDCANCEL);
            return TRUE;
        default:
            return FALSE;
    }
}

void TfrmDatos::EntrarEnLaPrimeraCaja() {
    // As the dialog manager enters a box with Tab: its whole text selected, so that typing
    // replaces it. SetFocus alone leaves the caret at the start.
    SetFocus(txtAWD);
    SendMessageW(txtAWD, EM_SETSEL, 0, -1);
}

void TfrmDatos::Cerrar(int resultado) {
    resultado_ = resultado;
}

int TfrmDatos::MostrarModal() {
    resultado_ = 0;
    const HWND dueno = GetWindow(ventana_, GW_OWNER);
    const bool deshabilitar = dueno != nullptr && IsWindowEnabled(dueno);
    if (deshabilitar)
        EnableWindow(dueno, FALSE);
    ShowWindow(ventana_, SW_SHOW);
    EntrarEnLaPrimeraCaja();
    MSG mensaje;
    while (resultado_ == 0) {
        const BOOL leido = GetMessageW(&mensaje, nullptr, 0, 0);
        if (leido == 0) {
            // The program is ending: the loop that runs it must see the request too.
            PostQuitMessage(static_cast<int>(mensaje.wParam));
            resultado_ = IDCANCEL;
            break;
        }
        if (leido == -1) {
            resultado_ = IDCANCEL;
            break;
        }
        if (!IsDialogMessageW(ventana_, &mensaje)) {
            TranslateMessage(&mensaje);
            DispatchMessageW(&mensaje);
        }
    }
    // The owner is enabled before the dialog goes, so that it gets the activation back.
    if (deshabilitar)
        EnableWindow(dueno, TRUE);
    ShowWindow(ventana_, SW_HIDE);
    return resultado_;
}

}  // namespace manifiesto::win32
