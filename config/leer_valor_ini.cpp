#include "config/leer_valor_ini.h"

namespace manifiesto {

std::string LeerValorIni(const EntornoConfiguracion&, std::string_view, std::string_view,
                         std::string_view) {
    return {};  // provisional: replaced by the real lookup
}

}  // namespace manifiesto
