#include "app-win32/modales.h"

#include <commdlg.h>

#include <string>

#include "app-win32/caja_clave.h"
#include "app-win32/caja_error.h"
#include "app-win32/frm_datos.h"
#include "base/texto_ancho.h"
#include "ventana/vista_principal.h"

namespace manifiesto::win32 {
namespace {

std::optional<std::string> ElegirArchivo(HWND dueno) {
    // The one filter: description, pattern, and the empty entry that ends the list.
    std::wstring filtro = AAncho(kDescripcionFiltroExcel);
    filtro += L'\0';
    filtro += AAncho(kPatronFiltroExcel);
    filtro += L'\0';
    filtro += L'\0';
    std::wstring archivo(32768, L'\0');
    OPENFILENAMEW dialogo{};
    dialogo.lStructSize = sizeof(dialogo);
    dialogo.hwndOwner = dueno;
    dialogo.lpstrFilter = filtro.c_str();
    dialogo.nFilterIndex = 1;
    dialogo.lpstrFile = archivo.data();
    dialogo.nMaxFile = static_cast<DWORD>(archivo.size());
    // A typed name need not exist (the import reports what it cannot open), and the current
    // folder is left wherever the dialog leaves it.
    dialogo.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | OFN_ENABLESIZING;
    if (!GetOpenFileNameW(&dialogo))
        return std::nullopt;
    archivo.resize(archivo.find(L'\0'));
    return DesdeAncho(archivo);
}

}  // namespace

Modales ModalesReales() {
    Modales modales;
    modales.ejecutarDialogo = [](TfrmDatos& dialogo) { return dialogo.MostrarModal(); };
    modales.cajaError = MostrarCajaError;
    modales.abrir = ElegirArchivo;
    modales.pedirClave = PedirClaveEnCaja;
    modales.menu = [](HWND dueno, HMENU menu, POINT punto) {
        TrackPopupMenuEx(menu, TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RIGHTBUTTON, punto.x, punto.y,
                         dueno, nullptr);
    };
    return modales;
}

}  // namespace manifiesto::win32
