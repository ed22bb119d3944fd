#include "app-win32/frm_principal.h"

#include <commctrl.h>

#include <exception>
#include <utility>

#include "app-win32/boton_rapido.h"
#include "app-win32/caja_fecha.h"
#include "app-win32/frm_datos.h"
#include "app-win32/panel.h"
#include "app-win32/vista_guias.h"
#include "base/texto_ancho.h"

namespace manifiesto::win32 {
namespace {

constexpr const wchar_t* kClase = L"TfrmPrincipal";
// A single-line border, the system menu, minimise and close: neither maximised nor resized.
constexpr DWORD kEstilo =
    WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;

RECT Rect(int izquierda, int arriba, int ancho, int alto) {
    return RECT{izquierda, arriba, izquierda + ancho, arriba + alto};
}

// A drop-down list's closed height follows its font; the layout gives it in pixels.
void AjustarAltoCombo(HWND combo, int alto) {
    for (int intento = 0; intento < 3; ++intento) {
        RECT lugar{};
        GetWindowRect(combo, &lugar);
        const int diferencia = alto - (lugar.bottom - lugar.top);
        if (diferencia == 0)
            return;
        const auto actual =
            static_cast<int>(SendMessageW(combo, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0));
        SendMessageW(combo, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), actual + diferencia);
    }
}

}  // namespace

void TfrmPrincipal::Registrar() {
    WNDCLASSEXW clase{};
    if (GetClassInfoExW(GetModuleHandleW(nullptr), kClase, &clase))
        return;
    clase.cbSize = sizeof(clase);
    clase.lpfnWndProc = TfrmPrincipal::Procedimiento;
    clase.hInstance = GetModuleHandleW(nullptr);
    clase.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    clase.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    clase.lpszClassName = kClase;
    clase.hIcon = LoadIconW(GetModuleHandleW(nullptr), L"MAINICON");
    RegisterClassExW(&clase);
}

TfrmPrincipal::TfrmPrincipal(ServiciosVentana servicios, Modales modales, bool terminarAlCerrar)
    : modales_(std::move(modales)),
      terminarAlCerrar_(terminarAlCerrar),
      fuente_(CrearFuente(L"MS Sans Serif", 8)),
      logica_(std::make_unique<LogicaPrincipal>(*this, std::move(servicios))) {
    Registrar();
    CreateWindowExW(WS_EX_CONTROLPARENT, kClase, L"Importacion NORAV CARGO", kEstilo, CW_USEDEFAULT,
                    CW_USEDEFAULT, kAncho, kAlto, nullptr, nullptr, GetModuleHandleW(nullptr),
                    this);
    PonerIconoPrograma(ventana_);
    destinoTareas_ = ventana_;
    CentrarConAreaCliente(ventana_, kAncho, kAlto);
    CrearControles();
    logica_->FormCreate();
}

TfrmPrincipal::~TfrmPrincipal() {
    // A read under way ends before anything it reports to goes; what it posted is dropped.
    logica_->DetenerLectura();
    logica_->EsperarLectura();
    destinoTareas_ = nullptr;
    if (ventana_ != nullptr)
        DestroyWindow(ventana_);
}

void TfrmPrincipal::CrearControles() {
    const HFONT fuente = fuente_.get();
    // Created in the order of the Tab key: txtVuelo, txtFecha, tipo, lista, lugar.
    labVuelo = CrearEtiqueta(ventana_, "Vuelo:", 8, 11, fuente);
    txtVuelo = CrearControl(ventana_, L"EDIT", L"", ES_UPPERCASE | ES_AUTOHSCROLL | WS_TABSTOP,
                            WS_EX_CLIENTEDGE, Rect(56, 8, 273, 21), kIdVuelo, fuente);
    SendMessageW(txtVuelo, EM_SETLIMITTEXT, 25, 0);

    labFecha = CrearEtiqueta(ventana_, "Fecha: ", 335, 11, fuente);
    txtFecha = CrearControl(ventana_, L"EDIT", L"", ES_AUTOHSCROLL | WS_TABSTOP, WS_EX_CLIENTEDGE,
                            Rect(377, 8, 81, 21), kIdFecha, fuente);
    fecha_ = std::make_unique<CajaFecha>(txtFecha, logica_->SeparadorFecha());
    fecha_->AlRechazar([this] { logica_->FechaInvalida(); });

    Label6 = CrearEtiqueta(ventana_, "Tipo:", 468, 11, fuente);
    tipo = CrearControl(ventana_, WC_COMBOBOXW, L"", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 0,
                        Rect(513, 8, 137, 120), kIdTipo, fuente);
    SendMessageW(tipo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(L"INGRESO"));
    SendMessageW(tipo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(L"SALIDA"));
    SendMessageW(tipo, CB_SETCURSEL, 0, 0);
    AjustarAltoCombo(tipo, 21);

    barra = CrearControl(ventana_, PROGRESS_CLASSW, L"", 0, 0, Rect(0, 36, kAncho, 9), kIdBarra,
                         nullptr);
    SendMessageW(barra, PBM_SETRANGE32, 0, 100);
    SendMessageW(barra, PBM_SETPOS, 0, 0);

    guias_ = std::make_unique<VistaGuias>(
        ventana_, Rect(0, 45, kAncho, 287), kIdLista, fuente, logica_->Lista(), *logica_,
        [this](const std::function<void()>& trabajo) { logica_->Protegido(trabajo); });
    lista = guias_->Ventana();
    guias_->AlDobleClic([this] { logica_->listaDblClick(); });

    Label4 = CrearEtiqueta(ventana_, "Lugar:", 665, 11, fuente);
    lugar = CrearControl(ventana_, L"EDIT", L"CL SCL", ES_UPPERCASE | ES_AUTOHSCROLL | WS_TABSTOP,
                         WS_EX_CLIENTEDGE, Rect(721, 8, 65, 21), kIdLugar, fuente);

    Panel1 = CrearPanel(ventana_, Rect(0, 332, kAncho, 44), kIdPanel);
    Label1 = CrearEtiqueta(Panel1, "Directorio de archivos:", 16, 16, fuente);
    labDirectorio = CrearEtiqueta(Panel1, "label", 136, 16, fuente);
    labEstado = CrearEtiqueta(Panel1, "", 16, 2, fuente);
    btnExcel = CrearBotonRapido(Panel1, L"Excel", Rect(784, 6, 83, 27), kIdExcel, fuente);
    btnProcesar = CrearBotonRapido(Panel1, L"Procesar", Rect(873, 6, 83, 27), kIdProcesar, fuente);

    // Each label is as wide as its text in the window's font; what follows it starts after it,
    // where the layout's place would put the two on top of each other.
    ColocarDespuesDe(labVuelo, txtVuelo, kSeparacionEtiqueta, true);
    ColocarDespuesDe(labFecha, txtFecha, kSeparacionEtiqueta, true);
    ColocarDespuesDe(Label6, tipo, kSeparacionEtiqueta, true);
    ColocarDespuesDe(Label4, lugar, kSeparacionEtiqueta, true);
    ColocarDespuesDe(Label1, labDirectorio, kSeparacionEtiqueta, false);

    menu_.reset(CreatePopupMenu());
    PopupMenu1 = menu_.get();
    AppendMenuW(PopupMenu1, MF_STRING, kIdMarcartodos, L"Marcar todos");
    AppendMenuW(PopupMenu1, MF_STRING, kIdDesmarcartodos, L"Desmarcar todos");
}

void TfrmPrincipal::Mostrar() {
    ShowWindow(ventana_, SW_SHOW);
    SetForegroundWindow(ventana_);
    SetFocus(txtVuelo);
    UpdateWindow(ventana_);
}

LRESULT CALLBACK TfrmPrincipal::Procedimiento(HWND ventana, UINT mensaje, WPARAM wParam,
                                              LPARAM lParam) {
    if (mensaje == WM_NCCREATE) {
        auto* creada = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        auto* nueva = static_cast<TfrmPrincipal*>(creada->lpCreateParams);
        nueva->ventana_ = ventana;
        SetWindowLongPtrW(ventana, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(nueva));
    }
    auto* frm = reinterpret_cast<TfrmPrincipal*>(GetWindowLongPtrW(ventana, GWLP_USERDATA));
    if (frm == nullptr)
        return DefWindowProcW(ventana, mensaje, wParam, lParam);
    if (mensaje == WM_NCDESTROY) {
        SetWindowLongPtrW(ventana, GWLP_USERDATA, 0);
        frm->ventana_ = nullptr;
        frm->destinoTareas_ = nullptr;
        return DefWindowProcW(ventana, mensaje, wParam, lParam);
    }
    // Nothing may leave a window procedure by an exception: what the handlers do not report
    // themselves goes to the window's error report here.
    LRESULT resultado = 0;
    frm->logica_->Protegido([&] { resultado = frm->Mensaje(mensaje, wParam, lParam); });
    return resultado;
}

LRESULT TfrmPrincipal::Mensaje(UINT mensaje, WPARAM wParam, LPARAM lParam) {
    switch (mensaje) {
        case WM_COMMAND:
            Comando(LOWORD(wParam), HIWORD(wParam));
            return 0;
        case WM_NOTIFY: {
            LRESULT resultado = 0;
            if (guias_ && guias_->Notificacion(*reinterpret_cast<const NMHDR*>(lParam), resultado))
                return resultado;
            break;
        }
        case WM_CONTEXTMENU:
            MenuContextual(reinterpret_cast<HWND>(wParam), lParam);
            return 0;
        case kMensajeTareas:
            CorrerTareas();
            return 0;
        case WM_SETCURSOR:
            // While a workbook is read the window stays usable: the arrow with the hourglass.
            if (leyendo_ && LOWORD(lParam) == HTCLIENT) {
                PonerCursor();
                return TRUE;
            }
            break;
        case WM_ACTIVATE:
            // The focus goes back to the control that had it when another window took over.
            if (LOWORD(wParam) == WA_INACTIVE) {
                const HWND foco = GetFocus();
                if (foco != nullptr && IsChild(ventana_, foco))
                    foco_ = foco;
            } else if (HIWORD(wParam) == 0 && foco_ != nullptr && IsWindow(foco_) &&
                       IsChild(ventana_, foco_)) {
                SetFocus(foco_);
                return 0;
            }
            break;
        case WM_DESTROY:
            if (terminarAlCerrar_)
                PostQuitMessage(0);
            break;
        default:
            break;
    }
    return DefWindowProcW(ventana_, mensaje, wParam, lParam);
}

void TfrmPrincipal::Comando(int id, int aviso) {
    switch (id) {
        case kIdExcel:
            if (aviso == BN_CLICKED)
                logica_->btnExcelClick();
            break;
        case kIdProcesar:
            if (aviso == BN_CLICKED)
                logica_->btnProcesarClick();
            break;
        case kIdMarcartodos:
            logica_->Marcartodos1Click();
            break;
        case kIdDesmarcartodos:
            logica_->Desmarcartodos1Click();
            break;
        case IDCANCEL:
            // The dialog manager's Escape: it stops a read under way, and means nothing else.
            if (logica_->Leyendo())
                logica_->DetenerLectura();
            break;
        default:
            // IDOK, the dialog manager's Enter, means nothing here.
            break;
    }
}

void TfrmPrincipal::MenuContextual(HWND origen, LPARAM punto) {
    if (origen != lista && !IsChild(lista, origen))
        return;
    POINT pantalla{static_cast<short>(LOWORD(punto)), static_cast<short>(HIWORD(punto))};
    if (punto == -1) {
        // From the keyboard: under the row with the focus, or at the list's corner.
        pantalla = POINT{0, 0};
        const auto fila = static_cast<int>(
            SendMessageW(lista, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED));
        RECT renglon{};
        renglon.left = LVIR_BOUNDS;
        if (fila >= 0 && SendMessageW(lista, LVM_GETITEMRECT, static_cast<WPARAM>(fila),
                                      reinterpret_cast<LPARAM>(&renglon))) {
            pantalla = POINT{renglon.left, renglon.bottom};
        }
        ClientToScreen(lista, &pantalla);
    }
    modales_.menu(ventana_, PopupMenu1, pantalla);
}

void TfrmPrincipal::CorrerTareas() {
    // Only those waiting now: while a workbook is read the reader keeps adding rows and
    // progress, and each has its own message; taking them all as they came would keep this
    // handler, and the window with it, until the read ended.
    decltype(tareas_) tareas;
    {
        const std::lock_guard bloqueo(tareasMutex_);
        tareas.swap(tareas_);
    }
    for (std::function<void()>& tarea : tareas)
        logica_->Protegido(tarea);
    // Windows paints only once no posted message waits, which during a read may be never: what
    // the tasks changed (the list, the bar, the status line) is drawn now.
    if (ventana_ != nullptr && !tareas.empty())
        RedrawWindow(ventana_, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
}

void TfrmPrincipal::PonerCursor() const {
    SetCursor(LoadCursorW(nullptr, leyendo_ ? IDC_APPSTARTING : IDC_ARROW));
}

std::string TfrmPrincipal::TextoVuelo() const {
    return TextoDe(txtVuelo);
}

std::string TfrmPrincipal::TextoFecha() const {
    return fecha_->Texto();
}

void TfrmPrincipal::PonerTextoFecha(std::string_view texto) {
    fecha_->PonerTexto(texto);
}

int TfrmPrincipal::IndiceTipo() const {
    return static_cast<int>(SendMessageW(tipo, CB_GETCURSEL, 0, 0));
}

std::string TfrmPrincipal::TextoLugar() const {
    return TextoDe(lugar);
}

void TfrmPrincipal::Enfocar(Caja caja) {
    SetFocus(caja == Caja::Vuelo ? txtVuelo : caja == Caja::Fecha ? txtFecha : lugar);
}

void TfrmPrincipal::PonerDirectorio(std::string_view texto) {
    PonerTexto(labDirectorio, texto);
    AjustarEtiqueta(labDirectorio);
}

void TfrmPrincipal::PonerBarra(int posicion) {
    SendMessageW(barra, PBM_SETPOS, static_cast<WPARAM>(posicion), 0);
    // The export runs on this thread: the bar is drawn now, not when the handler has ended.
    UpdateWindow(barra);
}

void TfrmPrincipal::HabilitarExcel(bool habilitado) {
    EnableWindow(btnExcel, habilitado ? TRUE : FALSE);
}

void TfrmPrincipal::HabilitarProcesar(bool habilitado) {
    EnableWindow(btnProcesar, habilitado ? TRUE : FALSE);
}

std::optional<int> TfrmPrincipal::FilaSeleccionada() const {
    return guias_->FilaSeleccionada();
}

void TfrmPrincipal::MostrarFila(int fila) {
    guias_->MostrarFila(fila);
}

void TfrmPrincipal::PonerEstado(std::string_view texto) {
    PonerTexto(labEstado, texto);
    AjustarEtiqueta(labEstado);
    // "Procesar" runs on this thread: the line is drawn now, whole, not when the handler ends.
    RedrawWindow(Panel1, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
}

void TfrmPrincipal::Leyendo(bool leyendo) {
    if (leyendo == leyendo_)
        return;
    leyendo_ = leyendo;
    SetWindowTextW(btnExcel, leyendo ? L"Detener" : L"Excel");
    // The cursor changes now, not at the next move of the mouse.
    POINT raton{};
    if (GetCursorPos(&raton) && WindowFromPoint(raton) != nullptr &&
        (WindowFromPoint(raton) == ventana_ || IsChild(ventana_, WindowFromPoint(raton))))
        PonerCursor();
}

void TfrmPrincipal::EnHiloDeVentana(std::function<void()> tarea) {
    const HWND destino = destinoTareas_;
    if (destino == nullptr)
        return;
    {
        const std::lock_guard bloqueo(tareasMutex_);
        tareas_.push_back(std::move(tarea));
    }
    // One message per task; each drains whatever is waiting, so a late one finds nothing.
    PostMessageW(destino, kMensajeTareas, 0, 0);
}

void TfrmPrincipal::AntesDeReiniciar() {
    if (guias_)
        guias_->AntesDeReiniciar();
}

void TfrmPrincipal::ListaReiniciada() {
    if (guias_)
        guias_->ListaReiniciada();
}

void TfrmPrincipal::AntesDeAgregar(int desde, int cantidad) {
    if (guias_)
        guias_->AntesDeAgregar(desde, cantidad);
}

void TfrmPrincipal::FilasAgregadas(int desde, int cantidad) {
    if (guias_)
        guias_->FilasAgregadas(desde, cantidad);
}

void TfrmPrincipal::FilaCambiada(int fila) {
    if (guias_)
        guias_->FilaCambiada(fila);
}

void TfrmPrincipal::MarcasCambiadas() {
    if (guias_)
        guias_->MarcasCambiadas();
}

void TfrmPrincipal::CajaError(const std::string& titulo, const std::string& texto,
                              const std::string& detalles) {
    modales_.cajaError(ventana_, titulo, texto, detalles);
}

std::optional<std::string> TfrmPrincipal::ElegirLibro() {
    return modales_.abrir(ventana_);
}

std::optional<ClaveSecreta> TfrmPrincipal::PedirClave(const std::string& titulo,
                                                      const std::string& texto) {
    return modales_.pedirClave(ventana_, titulo, texto);
}

bool TfrmPrincipal::EditarGuia(std::array<std::string, 9>& textos) {
    // A fresh dialog each time, destroyed when the handler ends.
    TfrmDatos frmDatos(ventana_);
    const std::array<HWND, 9> cajas = frmDatos.Cajas();
    for (std::size_t i = 0; i < textos.size(); ++i)
        PonerTexto(cajas[i], textos[i]);
    if (modales_.ejecutarDialogo(frmDatos) != IDOK)
        return false;
    for (std::size_t i = 0; i < textos.size(); ++i)
        textos[i] = TextoDe(cajas[i]);
    return true;
}

}  // namespace manifiesto::win32
