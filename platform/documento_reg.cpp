#include "platform/documento_reg.h"

#include <cctype>
#include <cstdio>
#include <iterator>

#include "base/error.h"
#include "base/texto.h"
#include "base/utf8.h"

namespace manifiesto {
namespace {

constexpr std::string_view kVersion = "Windows Registry Editor Version 5.00";
constexpr std::string_view kVersionAnterior = "REGEDIT4";

// A fault in the text, reported with the number of its line.
struct FalloLinea {
    std::size_t linea;
    std::string motivo;
};

std::string_view SinBlancosFinales(std::string_view texto) {
    while (!texto.empty() && (texto.back() == ' ' || texto.back() == '\t'))
        texto.remove_suffix(1);
    return texto;
}

std::string_view SinBlancosIniciales(std::string_view texto) {
    while (!texto.empty() && (texto.front() == ' ' || texto.front() == '\t')) {
        texto.remove_prefix(1);
    }
    return texto;
}

bool MismoNombre(std::string_view a, std::string_view b) {
    return a.size() == b.size() && MayusculasAscii(a) == MayusculasAscii(b);
}

// Key paths compare without their outer backslashes and with doubled ones read as one.
std::string Normalizar(std::string_view ruta) {
    std::string limpia;
    for (char c : ruta) {
        if (c == '\\' && (limpia.empty() || limpia.back() == '\\'))
            continue;
        limpia += c;
    }
    if (!limpia.empty() && limpia.back() == '\\')
        limpia.pop_back();
    return limpia;
}

// A string between double quotes starting at `texto[0]`, with \\ and \" read; an unknown
// escape keeps its backslash. Returns the text and moves `texto` past the closing quote.
std::optional<std::string> LeerEntreComillas(std::string_view& texto) {
    std::string salida;
    std::size_t i = 1;
    while (i < texto.size()) {
        const char c = texto[i];
        if (c == '"') {
            texto.remove_prefix(i + 1);
            return salida;
        }
        if (c == '\\' && i + 1 < texto.size() && (texto[i + 1] == '\\' || texto[i + 1] == '"')) {
            salida += texto[i + 1];
            i += 2;
            continue;
        }
        salida += c;
        ++i;
    }
    return std::nullopt;
}

std::string EntreComillas(std::string_view texto) {
    std::string salida = "\"";
    for (char c : texto) {
        if (c == '\\' || c == '"')
            salida += '\\';
        salida += c;
    }
    return salida + '"';
}

// hex(1) and hex(2) data (REG_SZ and REG_EXPAND_SZ written as bytes): UTF-16 LE up to its NUL.
std::optional<std::string> TextoDeHex(std::string_view datos) {
    std::string bytes;
    std::string cifras;
    for (char c : datos) {
        if (std::isxdigit(static_cast<unsigned char>(c))) {
            cifras += c;
        } else if (c == ',' || c == '\\' || c == ' ' || c == '\t' || c == '\n' || c == '\r') {
            if (!cifras.empty()) {
                if (cifras.size() > 2)
                    return std::nullopt;
                bytes += static_cast<char>(std::stoi(cifras, nullptr, 16));
                cifras.clear();
            }
        } else {
            return std::nullopt;
        }
    }
    if (!cifras.empty()) {
        if (cifras.size() > 2)
            return std::nullopt;
        bytes += static_cast<char>(std::stoi(cifras, nullptr, 16));
    }
    std::u16string unidades;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const auto u = static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                             (static_cast<unsigned char>(bytes[i + 1]) << 8));
        if (u == 0)
            break;
        unidades += u;
    }
    return Utf16AUtf8(unidades);
}

// Text that a quoted value cannot hold (line ends and other control characters) is written
// the way the registry editor writes such a REG_SZ: as hex(1) bytes.
std::string LineaHex(std::string_view cabecera, std::string_view texto,
                     const std::string& finDeLinea) {
    std::u16string unidades = Utf8AUtf16(texto);
    unidades += u'\0';
    std::string linea = std::string(cabecera) + "hex(1):";
    std::size_t ancho = linea.size();
    for (std::size_t i = 0; i < unidades.size(); ++i) {
        for (int parte = 0; parte < 2; ++parte) {
            char cifras[4];
            std::snprintf(cifras, sizeof cifras, "%02x",
                          static_cast<unsigned>((unidades[i] >> (8 * parte)) & 0xFF));
            const bool ultimo = i + 1 == unidades.size() && parte == 1;
            linea += cifras;
            ancho += 2;
            if (ultimo)
                break;
            linea += ',';
            ++ancho;
            if (ancho >= 76) {
                linea += "\\" + finDeLinea + "  ";
                ancho = 2;
            }
        }
    }
    return linea;
}

bool NecesitaHex(std::string_view texto) {
    for (char c : texto) {
        if (static_cast<unsigned char>(c) < 0x20)
            return true;
    }
    return false;
}

}  // namespace

DocumentoReg DocumentoReg::Interpretar(std::string_view bytes, std::string_view nombreArchivo) {
    DocumentoReg documento;
    std::string texto;
    if (bytes.substr(0, 2) == "\xFF\xFE") {
        documento.codificacion_ = Codificacion::Utf16Le;
        texto = Utf16BytesAUtf8(bytes.substr(2), false);
    } else if (bytes.substr(0, 2) == "\xFE\xFF") {
        documento.codificacion_ = Codificacion::Utf16Be;
        texto = Utf16BytesAUtf8(bytes.substr(2), true);
    } else if (bytes.substr(0, 3) == "\xEF\xBB\xBF") {
        documento.codificacion_ = Codificacion::Utf8ConBom;
        texto = bytes.substr(3);
    } else {
        texto = bytes;
    }

    std::vector<std::string> lineas;
    bool finVisto = false;
    std::size_t inicio = 0;
    for (std::size_t i = 0; i < texto.size(); ++i) {
        if (texto[i] != '\r' && texto[i] != '\n')
            continue;
        lineas.emplace_back(texto, inicio, i - inicio);
        const bool crlf = texto[i] == '\r' && i + 1 < texto.size() && texto[i + 1] == '\n';
        if (!finVisto) {
            documento.finDeLinea_ = crlf ? "\r\n" : std::string(1, texto[i]);
            finVisto = true;
        }
        if (crlf)
            ++i;
        inicio = i + 1;
    }
    if (inicio < texto.size())
        lineas.emplace_back(texto, inicio);

    try {
        bool versionVista = false;
        for (std::size_t n = 0; n < lineas.size(); ++n) {
            const std::string& linea = lineas[n];
            const std::string_view limpia = SinBlancosFinales(SinBlancosIniciales(linea));
            auto guardarSuelta = [&] {
                if (documento.secciones_.empty()) {
                    documento.preambulo_.push_back(linea);
                } else {
                    documento.secciones_.back().lineas.push_back({linea, std::nullopt, {}});
                }
            };
            if (limpia.empty() || limpia.front() == ';') {
                guardarSuelta();
                continue;
            }
            if (!versionVista) {
                if (limpia != kVersion && limpia != kVersionAnterior) {
                    throw FalloLinea{n + 1, "falta la línea \"" + std::string(kVersion) + "\""};
                }
                versionVista = true;
                documento.conVersion_ = true;
                documento.preambulo_.push_back(linea);
                continue;
            }
            if (limpia.front() == '[') {
                if (limpia.back() != ']')
                    throw FalloLinea{n + 1, "falta el \"]\" de la clave"};
                documento.secciones_.push_back(
                    {std::string(limpia.substr(1, limpia.size() - 2)), {}});
                continue;
            }
            if (limpia.front() != '"' && limpia.front() != '@') {
                throw FalloLinea{n + 1, "no es una clave ni un valor"};
            }
            if (documento.secciones_.empty()) {
                throw FalloLinea{n + 1, "un valor antes de la primera clave"};
            }

            Linea valor{linea, std::string(), {}};
            std::string_view resto = limpia;
            if (resto.front() == '@') {
                resto.remove_prefix(1);
            } else {
                auto nombre = LeerEntreComillas(resto);
                if (!nombre)
                    throw FalloLinea{n + 1, "faltan las comillas de cierre del nombre"};
                valor.nombre = std::move(*nombre);
            }
            resto = SinBlancosIniciales(resto);
            if (resto.empty() || resto.front() != '=') {
                throw FalloLinea{n + 1, "falta el \"=\" tras el nombre"};
            }
            resto = SinBlancosIniciales(resto.substr(1));
            if (!resto.empty() && resto.front() == '"') {
                auto datos = LeerEntreComillas(resto);
                if (!datos)
                    throw FalloLinea{n + 1, "faltan las comillas de cierre del valor"};
                if (!SinBlancosIniciales(resto).empty()) {
                    throw FalloLinea{n + 1, "texto de más tras el valor"};
                }
                valor.valor = {ValorRegistro::Tipo::Texto, std::move(*datos)};
            } else {
                // Binary and other data: a line ending in "\" goes on in the next one.
                std::string datos(resto);
                auto sigue = [&] {
                    return !SinBlancosFinales(datos).empty() &&
                           SinBlancosFinales(datos).back() == '\\';
                };
                while (sigue() && n + 1 < lineas.size()) {
                    ++n;
                    valor.crudo += "\n" + lineas[n];
                    datos += "\n" + lineas[n];
                }
                // A value that goes on past the end of the file would take in whatever line is
                // written after it; an empty line ends it where the file ended, and the value
                // reads the same.
                if (sigue()) {
                    valor.crudo += "\n";
                    datos += "\n";
                }
                valor.valor = {ValorRegistro::Tipo::NoTexto, {}};
                const std::string minusculas = [&] {
                    std::string m = datos.substr(0, 7);
                    for (char& c : m)
                        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
                    return m;
                }();
                if (minusculas == "hex(1):" || minusculas == "hex(2):") {
                    if (auto textoHex = TextoDeHex(std::string_view(datos).substr(7))) {
                        valor.valor = {ValorRegistro::Tipo::Texto, std::move(*textoHex)};
                    }
                }
            }
            documento.secciones_.back().lineas.push_back(std::move(valor));
        }
    } catch (const FalloLinea& fallo) {
        throw Error("El registro \"" + std::string(nombreArchivo) + "\" no se puede leer: línea " +
                    std::to_string(fallo.linea) + ", " + fallo.motivo +
                    ". El archivo no se ha modificado.");
    }
    return documento;
}

std::string DocumentoReg::Bytes() const {
    std::string texto;
    auto anadir = [&](std::string_view linea) {
        // Continued lines were joined with "\n"; they go out with the document's line end.
        std::size_t inicio = 0;
        for (;;) {
            const auto corte = linea.find('\n', inicio);
            texto.append(linea.substr(inicio, corte - inicio));
            texto += finDeLinea_;
            if (corte == std::string_view::npos)
                break;
            inicio = corte + 1;
        }
    };
    // Without its version line the file could never be read again: a file that held only
    // blank lines or comments gets it.
    if (!conVersion_) {
        anadir(kVersion);
        if (preambulo_.empty() || !SinBlancosIniciales(preambulo_.front()).empty())
            anadir("");
    }
    for (const auto& linea : preambulo_)
        anadir(linea);
    for (const auto& seccion : secciones_) {
        anadir("[" + seccion.ruta + "]");
        for (const auto& linea : seccion.lineas)
            anadir(linea.crudo);
    }

    switch (codificacion_) {
        case Codificacion::Utf8:
            return texto;
        case Codificacion::Utf8ConBom:
            return "\xEF\xBB\xBF" + texto;
        case Codificacion::Utf16Le:
        case Codificacion::Utf16Be: {
            const bool big = codificacion_ == Codificacion::Utf16Be;
            std::string bytes = big ? "\xFE\xFF" : "\xFF\xFE";
            for (char16_t u : Utf8AUtf16(texto)) {
                const char alto = static_cast<char>(u >> 8);
                const char bajo = static_cast<char>(u & 0xFF);
                bytes += big ? alto : bajo;
                bytes += big ? bajo : alto;
            }
            return bytes;
        }
    }
    return texto;
}

DocumentoReg::Seccion* DocumentoReg::Buscar(std::string_view ruta) {
    const std::string buscada = MayusculasAscii(Normalizar(ruta));
    for (auto& seccion : secciones_) {
        if (MayusculasAscii(Normalizar(seccion.ruta)) == buscada)
            return &seccion;
    }
    return nullptr;
}

const DocumentoReg::Seccion* DocumentoReg::Buscar(std::string_view ruta) const {
    return const_cast<DocumentoReg*>(this)->Buscar(ruta);
}

bool DocumentoReg::Existe(std::string_view ruta) const {
    const std::string buscada = MayusculasAscii(Normalizar(ruta));
    for (const auto& seccion : secciones_) {
        const std::string propia = MayusculasAscii(Normalizar(seccion.ruta));
        if (propia == buscada ||
            (propia.size() > buscada.size() && propia.compare(0, buscada.size(), buscada) == 0 &&
             propia[buscada.size()] == '\\')) {
            return true;
        }
    }
    return false;
}

bool DocumentoReg::Crear(std::string_view ruta) {
    if (Buscar(ruta) != nullptr)
        return false;
    // Each key stands apart from the one before by a blank line, as the editor writes them.
    if (secciones_.empty()) {
        if (!preambulo_.empty() && !SinBlancosIniciales(preambulo_.back()).empty()) {
            preambulo_.emplace_back();
        }
    } else if (secciones_.back().lineas.empty() ||
               !SinBlancosIniciales(secciones_.back().lineas.back().crudo).empty()) {
        secciones_.back().lineas.push_back({"", std::nullopt, {}});
    }
    secciones_.push_back({Normalizar(ruta), {{"", std::nullopt, {}}}});
    return true;
}

ValorRegistro DocumentoReg::Valor(std::string_view ruta, std::string_view nombre) const {
    const Seccion* seccion = Buscar(ruta);
    if (seccion == nullptr)
        return {};
    for (const auto& linea : seccion->lineas) {
        if (linea.nombre && MismoNombre(*linea.nombre, nombre))
            return linea.valor;
    }
    return {};
}

bool DocumentoReg::PonerTexto(std::string_view ruta, std::string_view nombre,
                              std::string_view texto) {
    Crear(ruta);
    Seccion& seccion = *Buscar(ruta);
    const std::string cabecera = (nombre.empty() ? std::string("@") : EntreComillas(nombre)) + "=";
    const std::string crudo =
        NecesitaHex(texto) ? LineaHex(cabecera, texto, "\n") : cabecera + EntreComillas(texto);
    for (auto& linea : seccion.lineas) {
        if (!linea.nombre || !MismoNombre(*linea.nombre, nombre))
            continue;
        if (linea.valor.tipo == ValorRegistro::Tipo::Texto && linea.valor.texto == texto) {
            return false;
        }
        // The stored name keeps its case, as the registry keeps it.
        const std::string propia =
            (linea.nombre->empty() ? std::string("@") : EntreComillas(*linea.nombre)) + "=";
        linea.crudo =
            NecesitaHex(texto) ? LineaHex(propia, texto, "\n") : propia + EntreComillas(texto);
        linea.valor = {ValorRegistro::Tipo::Texto, std::string(texto)};
        return true;
    }
    // After the key's last value, before the blank lines that close it.
    auto fin = seccion.lineas.end();
    while (fin != seccion.lineas.begin() && !std::prev(fin)->nombre &&
           SinBlancosIniciales(std::prev(fin)->crudo).empty()) {
        --fin;
    }
    seccion.lineas.insert(
        fin, Linea{crudo, std::string(nombre), {ValorRegistro::Tipo::Texto, std::string(texto)}});
    return true;
}

std::vector<std::string> DocumentoReg::SubClaves(std::string_view ruta) const {
    const std::string base = Normalizar(ruta);
    const std::string prefijo = MayusculasAscii(base) + "\\";
    std::vector<std::string> nombres;
    for (const auto& seccion : secciones_) {
        const std::string propia = Normalizar(seccion.ruta);
        if (propia.size() <= prefijo.size() ||
            MayusculasAscii(std::string_view(propia).substr(0, prefijo.size())) != prefijo) {
            continue;
        }
        std::string nombre = propia.substr(prefijo.size());
        nombre = nombre.substr(0, nombre.find('\\'));
        bool repetido = false;
        for (const auto& n : nombres)
            repetido = repetido || MismoNombre(n, nombre);
        if (!repetido)
            nombres.push_back(std::move(nombre));
    }
    return nombres;
}

std::string DocumentoReg::NombreClave(std::string_view ruta) {
    return MayusculasAscii(Normalizar(ruta));
}

std::string DocumentoReg::NombreValor(std::string_view nombre) {
    return MayusculasAscii(nombre);
}

DocumentoReg::Contenido DocumentoReg::Valores() const {
    Contenido contenido;
    for (const auto& seccion : secciones_) {
        const auto [clave, nueva] = contenido.try_emplace(NombreClave(seccion.ruta));
        if (!nueva)
            continue;
        for (const auto& linea : seccion.lineas) {
            if (linea.nombre) {
                clave->second.try_emplace(NombreValor(*linea.nombre), linea.valor.tipo,
                                          linea.valor.texto);
            }
        }
    }
    return contenido;
}

std::optional<std::string> BytesConCambio(DocumentoReg& documento, const CambioReg& cambio,
                                          std::string_view nombreArchivo) {
    DocumentoReg::Contenido esperado = documento.Valores();
    const bool cambiado = cambio.nombre
                              ? documento.PonerTexto(cambio.ruta, *cambio.nombre, cambio.texto)
                              : documento.Crear(cambio.ruta);
    if (!cambiado)
        return std::nullopt;
    auto& clave = esperado[DocumentoReg::NombreClave(cambio.ruta)];
    if (cambio.nombre) {
        clave[DocumentoReg::NombreValor(*cambio.nombre)] = {ValorRegistro::Tipo::Texto,
                                                            std::string(cambio.texto)};
    }
    std::string bytes = documento.Bytes();
    bool igual = false;
    try {
        igual = DocumentoReg::Interpretar(bytes, nombreArchivo).Valores() == esperado;
    } catch (const Error&) {
    }
    if (!igual) {
        const std::string que =
            cambio.nombre ? "el valor \"" + std::string(*cambio.nombre) + "\" de la clave \""
                          : "la clave \"";
        throw Error("No se puede guardar " + que + std::string(cambio.ruta) +
                    "\" en el registro \"" + std::string(nombreArchivo) +
                    "\" sin alterar otros valores. El archivo no se ha modificado.");
    }
    return bytes;
}

}  // namespace manifiesto
