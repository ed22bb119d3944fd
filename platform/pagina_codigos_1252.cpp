#include "platform/pagina_codigos.h"

namespace manifiesto {

namespace {
class Windows1252 : public PaginaCodigosAnsi {  // provisional: ASCII only
public:
    std::string DesdeUtf8(std::string_view utf8) const override { return std::string(utf8); }
    std::string HaciaUtf8(std::string_view bytes) const override { return std::string(bytes); }
    bool EsUtf8() const override { return false; }
};
}  // namespace

std::unique_ptr<PaginaCodigosAnsi> PaginaWindows1252() { return std::make_unique<Windows1252>(); }

}  // namespace manifiesto
