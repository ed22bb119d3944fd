#include "config/extraer_campo.h"

#include <vector>

#include "base/error.h"
#include "base/texto.h"
#include "base/utf8.h"

namespace manifiesto {

std::string ExtraerCampo(std::string_view linea, int campo, char32_t separador, bool recortar) {
    if (linea.empty())
        return {};
    // The fields are what a list would hold; asking for one before the first is asking the list
    // for a negative index.
    if (campo < 1)
        throw ErrorIndiceLista(campo - 1);

    std::string buscado;
    AnadirUtf8(buscado, separador);

    std::vector<std::string> campos(1);
    bool entreComillas = false;
    std::size_t i = 0;
    while (i < linea.size()) {
        const char c = linea[i];
        if (c == '"') {
            // Quotes never reach a field; a quote that is itself the separator splits where it
            // closes a quoted stretch.
            entreComillas = !entreComillas;
            if (separador == U'"' && !entreComillas)
                campos.emplace_back();
            ++i;
            continue;
        }
        if (c == '|' || (!entreComillas && linea.substr(i, buscado.size()) == buscado)) {
            campos.emplace_back();
            i += c == '|' ? 1 : buscado.size();
            continue;
        }
        campos.back() += c;
        ++i;
    }
    if (static_cast<std::size_t>(campo) > campos.size())
        return {};
    std::string resultado = std::move(campos[static_cast<std::size_t>(campo) - 1]);
    return recortar ? Recortar(resultado) : resultado;
}

}  // namespace manifiesto
