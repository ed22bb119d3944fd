#include "app-win32/plantilla_dialogo.h"

namespace manifiesto::win32 {

PlantillaDialogo::PlantillaDialogo(DWORD estilo, DWORD estiloExtendido, std::wstring_view titulo,
                                   std::wstring_view fuente, WORD puntos) {
    // DLGTEMPLATE: style, extended style, no items, place and size (set on creation).
    const DWORD estilos[] = {estilo | DS_SETFONT, estiloExtendido};
    for (const DWORD valor : estilos) {
        palabras_.push_back(LOWORD(valor));
        palabras_.push_back(HIWORD(valor));
    }
    palabras_.insert(palabras_.end(), {0, 0, 0, 0, 0});
    palabras_.push_back(0);  // no menu
    palabras_.push_back(0);  // the system's dialog class
    Anadir(titulo);
    palabras_.push_back(puntos);
    Anadir(fuente);
}

void PlantillaDialogo::Anadir(std::wstring_view texto) {
    palabras_.insert(palabras_.end(), texto.begin(), texto.end());
    palabras_.push_back(0);
}

}  // namespace manifiesto::win32
