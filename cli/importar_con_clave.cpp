/*
 * Imports a workbook that may need a password, and extracts that password from the command line.
 * TomarOpcionClave comes first and strips the option from the arguments; ImportarConClave then
 * takes the value and repeats the import until it succeeds, no password can be had, or another
 * error passes through to the caller.
 */
#include "cli/importar_con_clave.h"

#include <iostream>

#include "base/clave_secreta.h"
#include "base/error.h"
#include "cli/clave_terminal.h"
#include "import/clave_necesaria.h"
#include "import/importar_manifiesto.h"

namespace manifiesto::cli {

void ImportarConClave(const std::string& ruta, SumideroGuias& lista,
                      const ConfiguracionRegional& regional,
                      const std::optional<std::string>& clave) {
    std::optional<ClaveSecreta> secreta;
    if (clave)
        secreta.emplace(std::string(*clave));
    for (;;) {
        try {
            // Without a password the pointer is null, so a workbook that needs none returns here
            // without any question on the terminal.
            ImportarManifiesto(ruta, lista, regional, nullptr, secreta ? &*secreta : nullptr);
            return;
        } catch (const ClaveNecesaria& e) {
            // A password given on the command line is not asked for again.
            if (clave)
                throw;
            if (e.Incorrecta())
                std::cerr << "La contraseña no es correcta.\n";
            secreta = PedirClaveEnTerminal("Contraseña del libro «" + ruta + "»: ");
            if (!secreta) {
                // After a wrong password the import's own error goes on unchanged; otherwise the
                // message gains the hint about --clave.
                if (e.Incorrecta())
                    throw;
                throw Error(std::string(e.what()) + "\nIndique la contraseña con --clave.");
            }
        }
    }
}

bool TomarOpcionClave(std::vector<std::string_view>& argumentos,
                      std::optional<std::string>& clave) {
    for (std::size_t i = 0; i < argumentos.size(); ++i) {
        if (argumentos[i] == "--")
            break;
        if (argumentos[i].starts_with("--clave=")) {
            // 8 is the length of "--clave=". An empty value still counts as a password given, so
            // nothing is asked later.
            clave = std::string(argumentos[i].substr(8));
            argumentos.erase(argumentos.begin() + static_cast<std::ptrdiff_t>(i));
            return true;
        }
        if (argumentos[i] == "--clave") {
            if (i + 1 >= argumentos.size())
                return false;
            clave = std::string(argumentos[i + 1]);
            // Both entries go, and the value is taken whatever it looks like: "--clave LIBRO"
            // alone leaves no workbook.
            argumentos.erase(argumentos.begin() + static_cast<std::ptrdiff_t>(i),
                             argumentos.begin() + static_cast<std::ptrdiff_t>(i) + 2);
            return true;
        }
    }
    return true;
}

}  // namespace manifiesto::cli
