#include <windows.h>

#include <string>

#include "base/pagina_codigos.h"
#include "base/texto_ancho.h"

namespace manifiesto {
namespace {

// The system's ANSI code page through the Win32 conversions. Text that is not well-formed
// UTF-8 has already become U+FFFD on the way to UTF-16, and so "?" here.
class PaginaWin32 : public PaginaCodigosAnsi {
  public:
    explicit PaginaWin32(UINT pagina) : pagina_(pagina) {}

    std::string DesdeUtf8(std::string_view utf8) const override {
        const std::wstring ancho = AAncho(utf8);
        if (ancho.empty())
            return {};
        const int largo = static_cast<int>(ancho.size());
        const int necesario =
            WideCharToMultiByte(pagina_, 0, ancho.data(), largo, nullptr, 0, "?", nullptr);
        if (necesario <= 0)
            return std::string(ancho.size(), '?');
        std::string bytes(static_cast<std::size_t>(necesario), '\0');
        WideCharToMultiByte(pagina_, 0, ancho.data(), largo, bytes.data(), necesario, "?", nullptr);
        return bytes;
    }
    std::string HaciaUtf8(std::string_view bytes) const override {
        if (bytes.empty())
            return {};
        const int largo = static_cast<int>(bytes.size());
        const int necesario = MultiByteToWideChar(pagina_, 0, bytes.data(), largo, nullptr, 0);
        if (necesario <= 0)
            return {};
        std::wstring ancho(static_cast<std::size_t>(necesario), L'\0');
        MultiByteToWideChar(pagina_, 0, bytes.data(), largo, ancho.data(), necesario);
        return DesdeAncho(ancho);
    }
    bool EsUtf8() const override { return false; }

  private:
    UINT pagina_;
};

// Where the ANSI code page is UTF-8 the program's own text is already in it; what is not
// well-formed is replaced, as Windows would.
class PaginaUtf8 : public PaginaCodigosAnsi {
  public:
    std::string DesdeUtf8(std::string_view utf8) const override { return DesdeAncho(AAncho(utf8)); }
    std::string HaciaUtf8(std::string_view bytes) const override {
        return DesdeAncho(AAncho(bytes));
    }
    bool EsUtf8() const override { return true; }
};

}  // namespace

std::unique_ptr<PaginaCodigosAnsi> PaginaCodigosDelSistema() {
    const UINT pagina = GetACP();
    if (pagina == CP_UTF8)
        return std::make_unique<PaginaUtf8>();
    return std::make_unique<PaginaWin32>(pagina);
}

}  // namespace manifiesto
