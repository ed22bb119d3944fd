#pragma once

#include <windows.h>

#include <string_view>
#include <vector>

namespace manifiesto::win32 {

// An in-memory dialog template with no controls: the window's styles, caption and font. The
// dialog places its controls itself, in pixels, when it is created (WM_INITDIALOG), so that
// the layout does not go through dialog units.
class PlantillaDialogo {
  public:
    PlantillaDialogo(DWORD estilo, DWORD estiloExtendido, std::wstring_view titulo,
                     std::wstring_view fuente, WORD puntos);
    const DLGTEMPLATE* Plantilla() const {
        return reinterpret_cast<const DLGTEMPLATE*>(palabras_.data());
    }

  private:
    void Anadir(std::wstring_view texto);
    std::vector<WORD> palabras_;
};

}  // namespace manifiesto::win32
