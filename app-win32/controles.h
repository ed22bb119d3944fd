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
// are, never as accelerators, and the text is never wrapped.
HWND CrearEtiqueta(HWND padre, std::string_view texto, int izquierda, int arriba, HFONT fuente,
                   int alto = 13);
// Sizes a label to its current text in its font, and has it and what it uncovered redrawn.
void AjustarEtiqueta(HWND etiqueta, int alto = 13);
// The size of a control's text in the font it draws with (GetTextExtentPoint32); for an empty
// text, no width and the font's height.
SIZE MedidaDelTexto(HWND control);
// Moves `control` to the right of `etiqueta` when it would start less than `separacion` pixels
// after the label's text: a wider font than the layout's must not put one over the other.
// `conservarDerecha` keeps the control's right edge, making it narrower, so that it does not
// run into what follows it either.
void ColocarDespuesDe(HWND etiqueta, HWND control, int separacion, bool conservarDerecha);

// The window's place in its parent's client area (or on the screen for a top-level window).
RECT Lugar(HWND ventana);

// A top-level window of `ancho` x `alto` client pixels, centred on the screen.
void CentrarConAreaCliente(HWND ventana, int ancho, int alto);

// The window's own icon, "MAINICON" from the program's resources, at both sizes.
void PonerIconoPrograma(HWND ventana);

}  // namespace manifiesto::win32
