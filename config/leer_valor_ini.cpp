#include "config/leer_valor_ini.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/error.h"
#include "base/sistema.h"
#include "base/texto.h"
#include "base/utf8.h"
#include "config/archivo_texto.h"
#include "config/extraer_campo.h"

namespace manifiesto {
namespace {

// The name after the last folder separator. INI names may be written the Windows way on any
// platform, so both slashes and a drive colon end a folder.
std::string_view ParteNombre(std::string_view ruta) {
    const auto corte = ruta.find_last_of("\\/:");
    return corte == std::string_view::npos ? ruta : ruta.substr(corte + 1);
}

std::string SinExtension(std::string_view nombre) {
    const auto punto = nombre.rfind('.');
    return std::string(punto == std::string_view::npos ? nombre : nombre.substr(0, punto));
}

std::string EnDirectorio(const std::string& directorio, std::string_view nombre) {
    return directorio + kSeparadorRuta + std::string(nombre);
}

// The file to read, or empty when neither place holds one. Without a Windows directory there
// is no second place to look: a name built on an empty folder would point at the root.
std::string ElegirArchivo(const EntornoConfiguracion& entorno, std::string_view archivoIni) {
    std::string primero;
    std::string nombre;
    if (!archivoIni.empty()) {
        primero = std::string(archivoIni);
        nombre = std::string(ParteNombre(archivoIni));
    } else {
        nombre = entorno.nombreBaseEjecutable + ".ini";
        primero = nombre;  // a bare name is the current directory's
    }
    if (EsArchivo(primero))
        return primero;
    if (entorno.directorioWindows.empty())
        return {};
    std::string segundo = EnDirectorio(entorno.directorioWindows, nombre);
    return EsArchivo(segundo) ? segundo : std::string();
}

bool EsCabecera(const std::string& linea) {
    return linea.size() >= 2 && linea.front() == '[' && linea.back() == ']';
}

// Everything after "key=": from the character at position length(key) + 2, counted in
// characters of the line.
std::string ValorDesde(const std::string& linea, std::string_view clave) {
    std::size_t caracteres = 0;
    std::size_t limite = 0;
    while (limite < clave.size()) {
        LeerUtf8(clave, limite);
        ++caracteres;
    }
    std::size_t posicion = 0;
    for (std::size_t saltados = 0; saltados <= caracteres && posicion < linea.size(); ++saltados) {
        LeerUtf8(linea, posicion);
    }
    return linea.substr(posicion);
}

// The value of `clave` in the section whose upper-cased header is `cabecera`; nothing when
// the section or the key is missing. The section ends at the next header: a key of another
// section is never taken for this one.
std::optional<std::string> BuscarEnIni(const std::vector<std::string>& lineas,
                                       const std::string& cabecera, const std::string& clave) {
    bool enSeccion = false;
    for (const auto& linea : lineas) {
        if (EsCabecera(linea)) {
            enSeccion = MayusculasAscii(linea) == cabecera;
            continue;
        }
        if (!enSeccion)
            continue;
        if (MayusculasAscii(ExtraerCampo(linea, 1, U'=', false)) == clave) {
            return ValorDesde(linea, clave);
        }
    }
    return std::nullopt;
}

}  // namespace

std::string LeerValorIni(const EntornoConfiguracion& entorno, std::string_view archivoIni,
                         std::string_view seccion, std::string_view clave) {
    const std::string base =
        archivoIni.empty() ? entorno.nombreBaseEjecutable : SinExtension(ParteNombre(archivoIni));
    const std::string rutaClave = "Software\\Talvenor\\" + base + "\\Ini\\" + std::string(seccion);

    // The key is closed when this goes out of scope, on every way out.
    std::unique_ptr<RegistryKey> registro =
        entorno.registro.Abrir(RaizRegistro::UsuarioActual, rutaClave, Registry::Modo::Crear);
    std::string resultado;
    bool ausente = false;
    if (registro) {
        const ValorRegistro valor = registro->Leer(clave);
        switch (valor.tipo) {
            case ValorRegistro::Tipo::Texto:
                resultado = valor.texto;
                break;
            case ValorRegistro::Tipo::Ausente:
                ausente = true;
                break;
            case ValorRegistro::Tipo::NoTexto:
                throw Error("Invalid data type for '" + std::string(clave) + "'");
        }
    }
    if (!resultado.empty())
        return resultado;

    // A missing value is created empty and then, when the INI file has it, set to its text.
    // Where the registry is a file each write replaces it, so the two writes become one with
    // the same outcome: the INI value under the name as asked for, or the empty value on every
    // other way out.
    const auto crearVacio = [&] {
        if (ausente)
            registro->Escribir(clave, "");
    };
    std::optional<std::string> valor;
    try {
        const std::string archivo = ElegirArchivo(entorno, archivoIni);
        if (!archivo.empty()) {
            valor = BuscarEnIni(LineasDeTexto(LeerArchivo(entorno.sistema, archivo), entorno.ansi),
                                MayusculasAscii("[" + std::string(seccion) + "]"),
                                MayusculasAscii(clave));
        }
    } catch (...) {
        crearVacio();
        throw;
    }
    if (!valor) {
        crearVacio();
        return {};
    }
    if (registro)
        registro->Escribir(ausente ? std::string(clave) : MayusculasAscii(clave), *valor);
    return *valor;
}

}  // namespace manifiesto
