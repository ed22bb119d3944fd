#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "apoyo/registro_memoria.h"
#include "app-win32/frm_principal.h"
#include "app-win32/modales.h"
#include "ventana/servicios_ventana.h"

namespace manifiesto::prueba {

inline constexpr auto kRutaImportar = "Software\\Talvenor\\DOMIRA\\Ini\\VAN";

struct CajaMostrada {
    HWND dueno;
    std::string titulo;
    std::string texto;
    std::string detalles;
};

struct MenuMostrado {
    HMENU menu;
    POINT punto;
};

// The window's services and its modal windows, which each test changes as it needs.
struct DependenciasPrueba : ServiciosVentana {
    win32::Modales modales;
};

// A main window over an in-memory registry, fixed regional settings and a fixed day, whose
// modal boxes, dialogs and menus are recorded instead of shown.
class EntornoVentana {
  public:
    EntornoVentana();

    DependenciasPrueba dependencias;
    RegistroEnMemoria registro;
    std::vector<CajaMostrada> cajas;
    std::vector<MenuMostrado> menus;
    // What a shown "Datos" dialog answers; by default it is closed with the close button.
    std::function<int(win32::TfrmDatos&)> alMostrarDialogo;
    int dialogosMostrados = 0;

    void PonerDirectorio(const std::string& directorio);
    // Creates the window and shows it, active, with the focus in txtVuelo.
    win32::TfrmPrincipal& Crear();
    win32::TfrmPrincipal& Ventana() { return *ventana_; }

  private:
    std::string directorioVacio_;
    std::unique_ptr<win32::TfrmPrincipal> ventana_;
};

// Handles what is waiting in the thread's queue, as the message loop would.
void Bombear();
// A key pressed and released on a control, through the dialog manager as the program's
// message loop takes it (Tab moves, characters are translated and delivered).
void Tecla(HWND ventanaPrincipal, HWND control, UINT tecla);
// Characters typed into a control.
void Escribir(HWND control, std::wstring_view texto);

// The control's place in its parent's client area as {left, top, width, height}.
std::vector<int> Geometria(HWND control);
std::wstring ClaseDe(HWND control);
// The face name of the font the control draws with.
std::wstring CaraDeFuente(HWND control);
std::wstring TextoAncho(HWND control);

// Adds a row at the end of the list as the reader builds them.
void AgregarFilaCompleta(ListaGuias& lista, const std::string& titulo,
                         const std::vector<std::string>& subItems, bool marcada = true);

}  // namespace manifiesto::prueba
