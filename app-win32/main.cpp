#include <windows.h>

#include <commctrl.h>
#include <objbase.h>

#include <cstdio>
#include <cstdlib>
#include <exception>

#include "app-win32/caja_error.h"
#include "app-win32/frm_principal.h"
#include "app-win32/modales.h"
#include "arranque/cliente_correo_global.h"
#include "arranque/servicios_sistema.h"
#include "base/error.h"
#include "base/sistema.h"
#include "ventana/informe_errores.h"

namespace {

// The user-interface thread as a single-threaded COM apartment, for as long as the program
// runs: the workbook and mail automation rely on it.
class ApartamentoCom {
  public:
    ApartamentoCom() : iniciado_(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {}
    ~ApartamentoCom() {
        if (iniciado_)
            CoUninitialize();
    }
    ApartamentoCom(const ApartamentoCom&) = delete;
    ApartamentoCom& operator=(const ApartamentoCom&) = delete;

  private:
    bool iniciado_;
};

int BucleMensajes(HWND ventana) {
    MSG mensaje;
    BOOL leido;
    while ((leido = GetMessageW(&mensaje, nullptr, 0, 0)) != 0) {
        if (leido == -1)
            return 1;
        // Tab and Shift+Tab move between the window's controls, as in a dialog.
        if (!IsDialogMessageW(ventana, &mensaje)) {
            TranslateMessage(&mensaje);
            DispatchMessageW(&mensaje);
        }
    }
    return static_cast<int>(mensaje.wParam);
}

// A failure before the window exists: the default error report, then the program ends.
int InformarArranque(const char* mensaje) {
    std::string titulo = "Manifiesto";
    try {
        titulo = manifiesto::TituloAplicacion(manifiesto::NombreBaseEjecutable());
    } catch (const std::exception&) {
    }
    manifiesto::win32::MostrarCajaError(nullptr, titulo, manifiesto::TextoInformeError(mensaje),
                                        {});
    return 1;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE /*instancia*/, HINSTANCE /*anterior*/, PWSTR /*linea*/,
                    int /*mostrar*/) {
    using namespace manifiesto;
    try {
        // global mail client
        ClienteCorreoGlobal();

        const ApartamentoCom com;
        INITCOMMONCONTROLSEX controles{
            sizeof(controles), ICC_STANDARD_CLASSES | ICC_LISTVIEW_CLASSES | ICC_PROGRESS_CLASS};
        InitCommonControlsEx(&controles);

        win32::Modales modales = win32::ModalesReales();

        win32::TfrmPrincipal frmPrincipal(ServiciosDelSistema(), std::move(modales), true);
        frmPrincipal.Mostrar();
        const int codigo = BucleMensajes(frmPrincipal.Ventana());
        // Closing the window ends the program at once: the window is gone from the screen,
        // and freeing what it holds (a million rows are a million blocks) is work the system
        // does on the process's end anyway. Nothing is left to write: every save finished
        // before the loop could end, and a read still going only reads.
        std::fflush(nullptr);
        std::_Exit(codigo);
    } catch (const std::exception& error) {
        return InformarArranque(TextoDeError(error).c_str());
    } catch (...) {
        return InformarArranque("Error inesperado");
    }
}
