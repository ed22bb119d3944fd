#include "base/pagina_codigos.h"
#include "base/windows_1252.h"

namespace manifiesto {
namespace {

// Windows-1252 with Windows' own conversions (best fit included), so that Linux writes the
// bytes Windows writes for the same text.
class Windows1252 : public PaginaCodigosAnsi {
  public:
    std::string DesdeUtf8(std::string_view utf8) const override { return Utf8AWindows1252(utf8); }
    std::string HaciaUtf8(std::string_view bytes) const override { return Windows1252AUtf8(bytes); }
    bool EsUtf8() const override { return false; }
};

}  // namespace

std::unique_ptr<PaginaCodigosAnsi> PaginaWindows1252() {
    return std::make_unique<Windows1252>();
}

}  // namespace manifiesto
