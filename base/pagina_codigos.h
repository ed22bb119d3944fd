#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace manifiesto {

// The system's ANSI code page: the bytes the cargo suite reads, and what an INI file without
// a byte-order mark holds.
class PaginaCodigosAnsi {
  public:
    virtual ~PaginaCodigosAnsi() = default;
    // UTF-8 text to the code page's bytes; a character the page lacks becomes its default
    // character ("?"). No byte-order mark.
    virtual std::string DesdeUtf8(std::string_view utf8) const = 0;
    virtual std::string HaciaUtf8(std::string_view bytes) const = 0;
    // True where the ANSI code page is UTF-8 (65001): files then begin with EF BB BF.
    virtual bool EsUtf8() const = 0;
};

// Windows: the system's ANSI code page. Linux: Windows-1252.
std::unique_ptr<PaginaCodigosAnsi> PaginaCodigosDelSistema();
// Windows-1252 on every platform, with "?" for what it lacks.
std::unique_ptr<PaginaCodigosAnsi> PaginaWindows1252();

}  // namespace manifiesto
