#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

namespace manifiesto::win32 {

// A font, brush or other GDI object, deleted with the owner.
struct BorrarObjetoGdi {
    void operator()(HGDIOBJ objeto) const { DeleteObject(objeto); }
};
using Fuente = std::unique_ptr<std::remove_pointer_t<HFONT>, BorrarObjetoGdi>;

// A font of `puntos` points on this screen, as the layouts give them ("MS Sans Serif" 8).
Fuente CrearFuente(const wchar_t* nombre, int puntos);

// A control's text, as UTF-8, and the other way.
std::string TextoDe(HWND control);
void PonerTexto(HWND control, std::string_view texto);

// A child control at its place in its parent's client area, with the font given.
HWND CrearControl(HWND padre, const wchar_t* clase, const wchar_t* texto, DWORD estilo,
                  DWORD estiloExtendido, RECT lugar, int id, HFONT fuente);

// A label that sizes itself to its text, kept `alto` pixels high; ampersands are shown as they
// are, never as accelerators.
HWND CrearEtiqueta(HWND padre, std::string_view texto, int izquierda, int arriba, HFONT fuente,
                   int alto = 13);
void AjustarEtiqueta(HWND etiqueta, int alto = 13);

// The window's place in its parent's client area (or on the screen for a top-level window).
RECT Lugar(HWND ventana);

// A top-level window of `ancho` x `alto` client pixels, centred on the screen.
void CentrarConAreaCliente(HWND ventana, int ancho, int alto);

// The window's own icon, "MAINICON" from the program's resources, at both sizes.
void PonerIconoPrograma(HWND ventana);

}  // namespace manifiesto::win32
