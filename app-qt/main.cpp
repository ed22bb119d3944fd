#include <cstdio>
#include <cstdlib>

#include <QApplication>

#include "app-qt/frm_principal.h"
#include "app-qt/modales.h"
#include "app-qt/preparar_aplicacion.h"
#include "arranque/cliente_correo_global.h"
#include "arranque/servicios_sistema.h"

namespace {

// Without a display Qt would abort with a long message; one line says what to do instead.
bool HayPantalla() {
#if defined(__linux__)
    return std::getenv("DISPLAY") != nullptr || std::getenv("WAYLAND_DISPLAY") != nullptr ||
           std::getenv("QT_QPA_PLATFORM") != nullptr;
#else
    return true;
#endif
}

}  // namespace

int main(int argc, char** argv) {
    using namespace manifiesto;

    if (!HayPantalla()) {
        std::fputs(
            "manifiesto: no hay pantalla (DISPLAY sin definir); para correr las pruebas: "
            "scripts/probar\n",
            stderr);
        return 1;
    }

    // global mail client
    ClienteCorreoGlobal();

    QApplication aplicacion(argc, argv);
    PrepararAplicacion();

    Modales modales = ModalesReales();

    TfrmPrincipal frmPrincipal(ServiciosDelSistema(), std::move(modales));
    frmPrincipal.show();
    const int codigo = QApplication::exec();
    // Closing the window ends the program at once: the window is gone from the screen, and
    // freeing what it holds (a million rows are a million blocks) is work the system does on
    // the process's end anyway. Nothing is left to write: every save finished before the loop
    // could end, and a read still going only reads.
    std::fflush(nullptr);
    std::_Exit(codigo);
}
