// The configuration lookup over any INI file: it answers without failing, the registry then
// holds the answer, and the next lookup answers the same from the registry alone.

#include <cstdint>
#include <string>

#include "apoyo/registro_memoria.h"
#include "base/error.h"
#include "base/pagina_codigos.h"
#include "config/leer_valor_ini.h"
#include "fuzz/archivo_entrada.h"
#include "platform/entorno_sistema.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* datos, std::size_t tamano) {
    using namespace manifiesto;
    static fuzz::ArchivoEntrada archivo(".ini");
    static const auto ansi = PaginaWindows1252();
    const std::string& ruta = archivo.Escribir(datos, tamano);
    RegistroEnMemoria registro;
    static EntornoSistema sistema;
    const EntornoConfiguracion entorno{registro, *ansi, "", "manifiesto", sistema};
    const std::string valor = LeerValorIni(entorno, ruta, "VAN", "IMPORTAR");
    const ValorRegistro guardado = registro.Valor(
        RaizRegistro::UsuarioActual,
        "Software\\Talvenor\\" + ruta.substr(5, ruta.rfind('.') - 5) + "\\Ini\\VAN", "IMPORTAR");
    if (guardado.tipo != ValorRegistro::Tipo::Texto || guardado.texto != valor)
        __builtin_trap();
    archivo.Escribir(nullptr, 0);
    if (!valor.empty() && LeerValorIni(entorno, ruta, "VAN", "IMPORTAR") != valor)
        __builtin_trap();
    return 0;
}
