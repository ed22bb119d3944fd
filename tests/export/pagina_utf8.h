#pragma once

#include "base/pagina_codigos.h"

namespace manifiesto::prueba {

// A machine whose ANSI code page is UTF-8 (65001).
class PaginaUtf8 : public PaginaCodigosAnsi {
  public:
    std::string DesdeUtf8(std::string_view utf8) const override { return std::string(utf8); }
    std::string HaciaUtf8(std::string_view bytes) const override { return std::string(bytes); }
    bool EsUtf8() const override { return true; }
};

}  // namespace manifiesto::prueba
