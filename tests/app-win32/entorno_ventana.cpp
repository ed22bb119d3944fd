/*
 * Builds a main window for the Windows tests that touches neither the real registry nor real modal
 * boxes, and gives the tests helpers to drive and read its controls. The constructor fills
 * dependencias with test services and with recorders that store each box or menu instead of
 * showing it. A test may then replace single entries, after which Crear makes and shows the
 * window. The free functions below send input and then empty the message queue, so that the
 * effects are there when the test looks.
 */
#include "entorno_ventana.h"

#include <filesystem>

#include "apoyo/filas.h"
#include "apoyo/servicios_prueba.h"
#include "app-win32/controles.h"

namespace manifiesto::prueba {

EntornoVentana::EntornoVentana() {
    // A folder with no INI file in it stands for the Windows directory.
    const auto carpeta = std::filesystem::temp_directory_path() / "manifiesto-pruebas-win32-vacia";
    std::filesystem::create_directories(carpeta);
    directorioVacio_ = carpeta.string();

    // The cast assigns only the services part of dependencias; the modal functions are set one by
    // one below.
    static_cast<ServiciosVentana&>(dependencias) = ServiciosDePrueba(registro, directorioVacio_);
    // This and other functions here capture this, so the environment must stay in place while the
    // window can still call them.
    dependencias.modales.cajaError = [this](HWND dueno, const std::string& titulo,
                                            const std::string& texto, const std::string& detalles) {
        cajas.push_back({dueno, titulo, texto, detalles});
    };
    dependencias.modales.ejecutarDialogo = [this](win32::TfrmDatos& dialogo) {
        ++dialogosMostrados;
        // Without a handler from the test, a dialog ends at once as if cancelled.
        return alMostrarDialogo ? alMostrarDialogo(dialogo) : IDCANCEL;
    };
    // An empty result means that no file was chosen; a test that wants one replaces this.
    dependencias.modales.abrir = [](HWND) { return std::optional<std::string>(); };
    dependencias.modales.menu = [this](HWND, HMENU menu, POINT punto) {
        menus.push_back({menu, punto});
    };
}

void EntornoVentana::PonerDirectorio(const std::string& directorio) {
    registro.PonerTexto(RaizRegistro::UsuarioActual, kRutaImportar, "IMPORTAR", directorio);
}

// The environment owns the window. A second call replaces it, so a reference from an earlier call
// must not be used afterwards.
win32::TfrmPrincipal& EntornoVentana::Crear() {
    ventana_ = std::make_unique<win32::TfrmPrincipal>(
        static_cast<const ServiciosVentana&>(dependencias), dependencias.modales);
    ventana_->Mostrar();
    Bombear();
    return *ventana_;
}

void Bombear() {
    MSG mensaje;
    // Takes the messages of all windows of this thread and returns as soon as the queue is empty,
    // without waiting.
    while (PeekMessageW(&mensaje, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&mensaje);
        DispatchMessageW(&mensaje);
    }
}

void Tecla(HWND ventanaPrincipal, HWND control, UINT tecla) {
    for (const UINT mensaje : {WM_KEYDOWN, WM_KEYUP}) {
        MSG m{};
        m.hwnd = control;
        m.message = mensaje;
        m.wParam = tecla;
        // Bits 16 and up carry the scan code and the low bits a repeat count of 1; a key-up also
        // sets bits 30 and 31. For Escape, scan code 1, that gives 0x00010001 and then 0xC0010001.
        m.lParam = static_cast<LPARAM>(MapVirtualKeyW(tecla, MAPVK_VK_TO_VSC) << 16) |
                   (mensaje == WM_KEYUP ? static_cast<LPARAM>(0xC0000001) : 1);
        // The window's dialog handling gets the key first, as in a dialog's message loop; only a
        // key it does not take goes on to the control.
        if (!IsDialogMessageW(ventanaPrincipal, &m)) {
            TranslateMessage(&m);
            DispatchMessageW(&m);
        }
        Bombear();
    }
}

void Escribir(HWND control, std::wstring_view texto) {
    // The characters go straight to the control as WM_CHAR, without key-down messages or dialog
    // handling. Keys such as Tab or Delete need Tecla.
    for (const wchar_t c : texto)
        SendMessageW(control, WM_CHAR, c, 1);
    Bombear();
}

std::vector<int> Geometria(HWND control) {
    const RECT lugar = win32::Lugar(control);
    // Left, top, width and height, not the right and bottom edges.
    return {lugar.left, lugar.top, lugar.right - lugar.left, lugar.bottom - lugar.top};
}

std::wstring ClaseDe(HWND control) {
    wchar_t clase[128] = {};
    GetClassNameW(control, clase, 128);
    return clase;
}

std::wstring CaraDeFuente(HWND control) {
    const auto fuente = reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0));
    // Starts zeroed, so a control that reports no font gives an empty name.
    LOGFONTW descripcion{};
    GetObjectW(fuente, sizeof(descripcion), &descripcion);
    return descripcion.lfFaceName;
}

std::wstring TextoAncho(HWND control) {
    // Leaves room for the terminating null. For "Error" the buffer has 6 characters,
    // GetWindowTextW returns 5, and the resize cuts the null off.
    std::wstring texto(static_cast<std::size_t>(GetWindowTextLengthW(control)) + 1, L'\0');
    texto.resize(static_cast<std::size_t>(
        GetWindowTextW(control, texto.data(), static_cast<int>(texto.size()))));
    return texto;
}

void AgregarFilaCompleta(ListaGuias& lista, const std::string& titulo,
                         const std::vector<std::string>& subItems, bool marcada) {
    // Builds the whole list again with the new row last and replaces it in one go, so an observer
    // sees a replacement and not an added row.
    std::vector<FilaGuia> filas;
    for (int i = 0; i < lista.Cantidad(); ++i)
        filas.emplace_back(lista.Fila(i));
    filas.push_back(Fila(titulo, subItems, marcada));
    lista.Reemplazar(std::move(filas));
}

}  // namespace manifiesto::prueba
