#include "platform/documento_reg.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <utility>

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

// Moves `texto` past the string between double quotes starting at `texto[0]`, as
// LeerEntreComillas does, without keeping it: for the values of keys nobody asked about.
bool SaltarEntreComillas(std::string_view& texto) {
    const char* c = texto.data() + 1;
    const char* const fin = texto.data() + texto.size();
    for (; c < fin; ++c) {
        if (*c == '"') {
            texto.remove_prefix(static_cast<std::size_t>(c + 1 - texto.data()));
            return true;
        }
        if (*c == '\\' && c + 1 < fin && (c[1] == '\\' || c[1] == '"'))
            ++c;
    }
    return false;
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

constexpr std::size_t kBloque = 64 * 1024;

// One line of the file as UTF-8, with where it lies in the file's bytes.
struct LineaFisica {
    std::string texto;
    std::uint64_t inicio = 0;  // its first byte
    std::uint64_t fin = 0;     // past its line end
    bool terminada = false;    // false for a last line without a line end
};

// The lines of an export in UTF-8 (with or without byte-order mark) or UTF-16 (with it), read
// in pieces. Lines end at CR LF, LF or CR. A UTF-16 file's odd last byte belongs to no line.
class LectorLineas {
  public:
    explicit LectorLineas(FuenteBytes& fuente) : fuente_(fuente), bufer_(kBloque) {
        Asegurar(3);
        const std::string_view inicio(bufer_.data(), tam_);
        using C = PlanCambioReg::Codificacion;
        if (inicio.starts_with("\xFF\xFE")) {
            codificacion_ = C::Utf16Le;
            pos_ = 2;
        } else if (inicio.starts_with("\xFE\xFF")) {
            codificacion_ = C::Utf16Be;
            pos_ = 2;
        } else if (inicio.starts_with("\xEF\xBB\xBF")) {
            codificacion_ = C::Utf8ConBom;
            pos_ = 3;
        }
        ancho_ = Utf16() ? 2 : 1;
        inicioTexto_ = pos_;
    }

    bool Siguiente(LineaFisica& linea) {
        linea.texto.clear();
        linea.inicio = Posicion();
        if (!Asegurar(ancho_))
            return false;
        unidades_.clear();
        for (;;) {
            if (!Asegurar(ancho_)) {
                linea.fin = Posicion();
                linea.terminada = false;
                crSolo_ = false;
                break;
            }
            if (!Utf16()) {
                // Most of a line is copied in one go.
                const char* desde = bufer_.data() + pos_;
                const char* hasta = bufer_.data() + tam_;
                const char* corte = hasta;
                if (const void* lf = std::memchr(desde, '\n', tam_ - pos_))
                    corte = static_cast<const char*>(lf);
                if (const void* cr =
                        std::memchr(desde, '\r', static_cast<std::size_t>(corte - desde)))
                    corte = static_cast<const char*>(cr);
                linea.texto.append(desde, corte);
                pos_ += static_cast<std::size_t>(corte - desde);
                if (corte == hasta)
                    continue;
            }
            const char16_t unidad = Unidad();
            if (unidad != u'\r' && unidad != u'\n') {
                unidades_ += unidad;
                pos_ += ancho_;
                continue;
            }
            pos_ += ancho_;
            std::string_view fin = unidad == u'\r' ? "\r" : "\n";
            if (unidad == u'\r' && Asegurar(ancho_) && Unidad() == u'\n') {
                pos_ += ancho_;
                fin = "\r\n";
            }
            if (finDeLinea_.empty())
                finDeLinea_ = fin;
            crSolo_ = fin == "\r";
            linea.fin = Posicion();
            linea.terminada = true;
            break;
        }
        if (Utf16())
            linea.texto = Utf16AUtf8(unidades_);
        return true;
    }

    PlanCambioReg::Codificacion Codificacion() const { return codificacion_; }
    bool Utf16() const {
        return codificacion_ == PlanCambioReg::Codificacion::Utf16Le ||
               codificacion_ == PlanCambioReg::Codificacion::Utf16Be;
    }
    // The first line end of the file, LF when it has none.
    std::string FinDeLinea() const { return finDeLinea_.empty() ? "\n" : finDeLinea_; }
    // Whether the last line read ended in a CR alone: an LF written right after it would join
    // it into one CRLF line end.
    bool UltimoFinCrSolo() const { return crSolo_; }
    std::uint64_t InicioTexto() const { return inicioTexto_; }
    // Where the lines end once Siguiente() has said there are no more: before a UTF-16 file's
    // odd last byte.
    std::uint64_t Posicion() const { return base_ + pos_; }

  private:
    // At least `n` bytes from pos_, unless the file ends first.
    bool Asegurar(std::size_t n) {
        while (tam_ - pos_ < n) {
            if (agotada_)
                return false;
            if (pos_ > 0) {
                std::memmove(bufer_.data(), bufer_.data() + pos_, tam_ - pos_);
                base_ += pos_;
                tam_ -= pos_;
                pos_ = 0;
            }
            const std::size_t leidos = fuente_.Leer(bufer_.data() + tam_, bufer_.size() - tam_);
            if (leidos == 0)
                agotada_ = true;
            tam_ += leidos;
        }
        return true;
    }

    char16_t Unidad() const {
        const auto a = static_cast<unsigned char>(bufer_[pos_]);
        if (!Utf16())
            return a;
        const auto b = static_cast<unsigned char>(bufer_[pos_ + 1]);
        return static_cast<char16_t>(
            codificacion_ == PlanCambioReg::Codificacion::Utf16Be ? (a << 8) | b : (b << 8) | a);
    }

    FuenteBytes& fuente_;
    std::vector<char> bufer_;
    std::size_t pos_ = 0;
    std::size_t tam_ = 0;
    std::uint64_t base_ = 0;  // where bufer_[0] lies in the file
    bool agotada_ = false;
    PlanCambioReg::Codificacion codificacion_ = PlanCambioReg::Codificacion::Utf8;
    std::size_t ancho_ = 1;
    std::uint64_t inicioTexto_ = 0;
    std::string finDeLinea_;
    bool crSolo_ = false;
    std::u16string unidades_;
};

// One line of the export as the registry editor reads it: a value whose data goes on in the
// lines below takes them in.
struct ElementoReg {
    enum class Tipo { Suelta, Version, Clave, Valor };
    Tipo tipo = Tipo::Suelta;
    bool enBlanco = false;  // a blank line
    std::string ruta;       // a key's path, as written
    std::string nombre;     // a value's name; "" for the default value
    // With its data asked for: what the value holds, the text before its data and where its
    // data lies in the file.
    ValorRegistro valor;
    std::string cabecera;
    std::uint64_t inicioDatos = 0;
    std::uint64_t finDatos = 0;
    std::uint64_t fin = 0;  // past the line end of its last line
    bool terminada = true;  // its last line has a line end
    bool abierta = false;   // its data goes on past the end of the file
};

class LectorReg {
  public:
    LectorReg(FuenteBytes& fuente, std::string_view nombreArchivo)
        : lineas_(fuente), nombreArchivo_(nombreArchivo) {}

    // The next element; `conDatos` asks for a value's name and data, which the lookups want
    // only in the key they look at. A value's name alone is enough where there is no data to
    // take.
    bool Siguiente(ElementoReg& e, bool conDatos, bool conNombre = false) {
        try {
            return Interpretar(e, conDatos, conNombre || conDatos);
        } catch (const FalloLinea& fallo) {
            throw Error("El registro \"" + nombreArchivo_ + "\" no se puede leer: línea " +
                        std::to_string(fallo.linea) + ", " + fallo.motivo +
                        ". El archivo no se ha modificado.");
        }
    }

    const LectorLineas& Lineas() const { return lineas_; }

  private:
    // Where the character at `posicion` of the line's UTF-8 text lies in the file.
    std::uint64_t Desplazamiento(const LineaFisica& linea, std::size_t posicion) const {
        const std::string_view antes = std::string_view(linea.texto).substr(0, posicion);
        return linea.inicio + (lineas_.Utf16() ? 2 * Utf8AUtf16(antes).size() : antes.size());
    }

    bool Interpretar(ElementoReg& e, bool conDatos, bool conNombre) {
        if (!lineas_.Siguiente(linea_))
            return false;
        ++numero_;
        e.fin = linea_.fin;
        e.terminada = linea_.terminada;
        e.abierta = false;
        e.enBlanco = false;
        e.valor = {};
        const std::string_view limpia = SinBlancosFinales(SinBlancosIniciales(linea_.texto));
        if (limpia.empty() || limpia.front() == ';') {
            e.tipo = ElementoReg::Tipo::Suelta;
            e.enBlanco = limpia.empty();
            return true;
        }
        if (!versionVista_) {
            if (limpia != kVersion && limpia != kVersionAnterior) {
                throw FalloLinea{numero_, "falta la línea \"" + std::string(kVersion) + "\""};
            }
            versionVista_ = true;
            e.tipo = ElementoReg::Tipo::Version;
            return true;
        }
        if (limpia.front() == '[') {
            if (limpia.back() != ']')
                throw FalloLinea{numero_, "falta el \"]\" de la clave"};
            e.tipo = ElementoReg::Tipo::Clave;
            e.ruta.assign(limpia.substr(1, limpia.size() - 2));
            haySeccion_ = true;
            return true;
        }
        if (limpia.front() != '"' && limpia.front() != '@')
            throw FalloLinea{numero_, "no es una clave ni un valor"};
        if (!haySeccion_)
            throw FalloLinea{numero_, "un valor antes de la primera clave"};

        e.tipo = ElementoReg::Tipo::Valor;
        std::string_view resto = limpia;
        if (resto.front() == '@') {
            resto.remove_prefix(1);
            e.nombre.clear();
        } else if (conNombre) {
            auto nombre = LeerEntreComillas(resto);
            if (!nombre)
                throw FalloLinea{numero_, "faltan las comillas de cierre del nombre"};
            e.nombre = std::move(*nombre);
        } else if (!SaltarEntreComillas(resto)) {
            throw FalloLinea{numero_, "faltan las comillas de cierre del nombre"};
        }
        resto = SinBlancosIniciales(resto);
        if (resto.empty() || resto.front() != '=')
            throw FalloLinea{numero_, "falta el \"=\" tras el nombre"};
        resto = SinBlancosIniciales(resto.substr(1));
        const auto posicion = [&](std::string_view desde) {
            return static_cast<std::size_t>(desde.data() - linea_.texto.data());
        };
        if (conDatos) {
            e.cabecera.assign(linea_.texto, 0, posicion(resto));
            e.inicioDatos = Desplazamiento(linea_, posicion(resto));
        }
        if (!resto.empty() && resto.front() == '"') {
            std::optional<std::string> datos;
            if (conDatos) {
                datos = LeerEntreComillas(resto);
            } else if (SaltarEntreComillas(resto)) {
                datos.emplace();
            }
            if (!datos)
                throw FalloLinea{numero_, "faltan las comillas de cierre del valor"};
            if (!SinBlancosIniciales(resto).empty())
                throw FalloLinea{numero_, "texto de más tras el valor"};
            if (conDatos) {
                e.finDatos = Desplazamiento(linea_, posicion(resto));
                e.valor = {ValorRegistro::Tipo::Texto, std::move(*datos)};
            }
            return true;
        }

        // Binary and other data: a line ending in "\" goes on in the next one.
        const auto sigue = [](std::string_view texto) {
            texto = SinBlancosFinales(texto);
            return !texto.empty() && texto.back() == '\\';
        };
        std::string datos;
        if (conDatos) {
            datos.assign(resto);
            e.finDatos = Desplazamiento(linea_, posicion(limpia) + limpia.size());
        }
        bool continua = sigue(resto);
        while (continua) {
            if (!lineas_.Siguiente(linea_)) {
                // A value that goes on past the end of the file would take in whatever line
                // is written after it: it reads as if an empty line ended it there.
                e.abierta = true;
                datos += '\n';
                break;
            }
            ++numero_;
            e.fin = linea_.fin;
            e.terminada = linea_.terminada;
            continua = sigue(linea_.texto);
            if (conDatos) {
                datos += '\n';
                datos += linea_.texto;
                e.finDatos = Desplazamiento(linea_, SinBlancosFinales(linea_.texto).size());
            }
        }
        if (!conDatos)
            return true;
        e.valor = {ValorRegistro::Tipo::NoTexto, {}};
        std::string tipo = datos.substr(0, 7);
        for (char& c : tipo)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (tipo == "hex(1):" || tipo == "hex(2):") {
            if (auto textoHex = TextoDeHex(std::string_view(datos).substr(7)))
                e.valor = {ValorRegistro::Tipo::Texto, std::move(*textoHex)};
        }
        return true;
    }

    LectorLineas lineas_;
    std::string nombreArchivo_;
    LineaFisica linea_;
    std::size_t numero_ = 0;
    bool versionVista_ = false;
    bool haySeccion_ = false;
};

// The name of a key as it compares: upper-cased, without its outer backslashes and with doubled
// ones read as one. Into a buffer the caller keeps, as a pass compares every key of the file.
void NombreClaveEn(std::string_view ruta, std::string& destino) {
    destino.resize(ruta.size());
    char* const inicio = destino.data();
    char* d = inicio;
    for (const char* c = ruta.data(); c < ruta.data() + ruta.size(); ++c) {
        if (*c == '\\' && (d == inicio || d[-1] == '\\'))
            continue;
        *d++ = *c >= 'a' && *c <= 'z' ? static_cast<char>(*c - 'a' + 'A') : *c;
    }
    if (d != inicio && d[-1] == '\\')
        --d;
    destino.resize(static_cast<std::size_t>(d - inicio));
}

std::string NombreClaveDe(std::string_view ruta) {
    std::string nombre;
    NombreClaveEn(ruta, nombre);
    return nombre;
}

// Whether `propia` (a key's name as NombreClaveDe gives it) is `buscada` or lies below it.
bool EnOBajo(std::string_view propia, std::string_view buscada) {
    return propia.starts_with(buscada) &&
           (propia.size() == buscada.size() || propia[buscada.size()] == '\\');
}

std::string LineaValor(std::string_view nombre, std::string_view texto,
                       const std::string& finDeLinea) {
    const std::string cabecera = (nombre.empty() ? std::string("@") : EntreComillas(nombre)) + "=";
    return NecesitaHex(texto) ? LineaHex(cabecera, texto, finDeLinea)
                              : cabecera + EntreComillas(texto);
}

// What one pass over the export tells a change.
struct Recorrido {
    PlanCambioReg::Codificacion codificacion = PlanCambioReg::Codificacion::Utf8;
    std::string finDeLinea = "\n";
    std::uint64_t inicioTexto = 0;
    std::uint64_t finTexto = 0;
    bool hayVersion = false;
    bool hayLineas = false;
    bool primeraEnBlanco = false;
    bool ultimaEnBlanco = false;
    bool ultimaTerminada = true;
    bool ultimaAbierta = false;
    bool ultimaEnCrSolo = false;  // the file's last line ends in a CR alone
    // The key looked at: whether it has a section, and where a new value goes in its last one
    // (after its last line that is not blank).
    bool claveVista = false;
    std::uint64_t punto = 0;
    bool puntoTerminado = true;
    bool puntoAbierto = false;
    // The value looked at, where it is read from: its last occurrence.
    std::optional<ElementoReg> valor;
};

Recorrido Recorrer(FuenteBytes& fuente, std::string_view ruta,
                   std::optional<std::string_view> nombre, std::string_view nombreArchivo) {
    Recorrido r;
    const std::string buscada = NombreClaveDe(ruta);
    LectorReg lector(fuente, nombreArchivo);
    ElementoReg e;
    std::string propia;
    bool enBuscada = false;
    while (lector.Siguiente(e, enBuscada && nombre.has_value())) {
        const bool enBlanco = e.tipo == ElementoReg::Tipo::Suelta && e.enBlanco;
        if (!r.hayLineas)
            r.primeraEnBlanco = enBlanco;
        r.hayLineas = true;
        r.ultimaEnBlanco = enBlanco;
        r.ultimaTerminada = e.terminada;
        r.ultimaAbierta = e.abierta;
        switch (e.tipo) {
            case ElementoReg::Tipo::Version:
                r.hayVersion = true;
                break;
            case ElementoReg::Tipo::Clave:
                NombreClaveEn(e.ruta, propia);
                enBuscada = propia == buscada;
                r.claveVista = r.claveVista || enBuscada;
                break;
            case ElementoReg::Tipo::Valor:
                if (enBuscada && nombre && MismoNombre(e.nombre, *nombre))
                    r.valor = e;
                break;
            case ElementoReg::Tipo::Suelta:
                break;
        }
        if (enBuscada && !enBlanco) {
            r.punto = e.fin;
            r.puntoTerminado = e.terminada;
            r.puntoAbierto = e.abierta;
        }
    }
    r.codificacion = lector.Lineas().Codificacion();
    r.finDeLinea = lector.Lineas().FinDeLinea();
    r.ultimaEnCrSolo = lector.Lineas().UltimoFinCrSolo();
    r.inicioTexto = lector.Lineas().InicioTexto();
    r.finTexto = lector.Lineas().Posicion();
    return r;
}

// Without its version line an export could never be read again: a file that held only blank
// lines or comments gets it in front.
std::optional<EmpalmeReg> EmpalmeVersion(const Recorrido& r) {
    if (r.hayVersion)
        return std::nullopt;
    std::string texto = std::string(kVersion) + r.finDeLinea;
    if (!r.hayLineas || !r.primeraEnBlanco)
        texto += r.finDeLinea;
    return EmpalmeReg{r.inicioTexto, r.inicioTexto, std::move(texto)};
}

// What must come before a line added after one that has no line end, or whose data goes on
// past the end of the file: the line end, and an empty line that ends the data where it ended.
// After a CR alone, a first LF would only join it into one CRLF: the empty line takes another.
std::string Cerrar(bool terminada, bool abierta, const std::string& finDeLinea,
                   bool trasCrSolo = false) {
    std::string texto;
    if (!terminada)
        texto += finDeLinea;
    if (abierta) {
        if (terminada && trasCrSolo && finDeLinea.starts_with('\n'))
            texto += finDeLinea;
        texto += finDeLinea;
    }
    return texto;
}

Error NoSeGuarda(const CambioReg& cambio, std::string_view nombreArchivo) {
    const std::string que = cambio.nombre
                                ? "el valor \"" + std::string(*cambio.nombre) + "\" de la clave \""
                                : "la clave \"";
    return Error("No se puede guardar " + que + std::string(cambio.ruta) + "\" en el registro \"" +
                 std::string(nombreArchivo) +
                 "\" sin alterar otros valores. El archivo no se ha modificado.");
}

// The text written for the change, read on its own, must give the key and the value as asked:
// a name or key that would break its line is refused here, before anything is written.
void ComprobarLinea(const CambioReg& cambio, std::string_view nombreArchivo) {
    const std::string nombre(cambio.nombre.value_or(""));
    std::string texto = std::string(kVersion) + "\n[" + Normalizar(cambio.ruta) + "]\n";
    if (cambio.nombre)
        texto += LineaValor(nombre, cambio.texto, "\n") + "\n";
    bool bien = false;
    try {
        FuenteMemoria fuente(texto);
        LectorReg lector(fuente, nombreArchivo);
        ElementoReg e;
        std::vector<ElementoReg> elementos;
        while (lector.Siguiente(e, true))
            elementos.push_back(e);
        bien = elementos.size() == (cambio.nombre ? 3u : 2u) &&
               elementos[1].tipo == ElementoReg::Tipo::Clave &&
               NombreClaveDe(elementos[1].ruta) == NombreClaveDe(cambio.ruta);
        if (bien && cambio.nombre) {
            const ElementoReg& valor = elementos[2];
            bien = valor.tipo == ElementoReg::Tipo::Valor && valor.nombre == nombre &&
                   valor.valor.tipo == ValorRegistro::Tipo::Texto &&
                   valor.valor.texto == cambio.texto && !valor.abierta;
        }
    } catch (const Error&) {
        bien = false;
    }
    if (!bien)
        throw NoSeGuarda(cambio, nombreArchivo);
}

std::string Codificar(std::string_view texto, PlanCambioReg::Codificacion codificacion) {
    using C = PlanCambioReg::Codificacion;
    if (codificacion != C::Utf16Le && codificacion != C::Utf16Be)
        return std::string(texto);
    const bool big = codificacion == C::Utf16Be;
    std::string bytes;
    for (char16_t u : Utf8AUtf16(texto)) {
        const char alto = static_cast<char>(u >> 8);
        const char bajo = static_cast<char>(u & 0xFF);
        bytes += big ? alto : bajo;
        bytes += big ? bajo : alto;
    }
    return bytes;
}

}  // namespace

std::size_t FuenteMemoria::Leer(char* destino, std::size_t maximo) {
    const std::size_t n = std::min(maximo, bytes_.size());
    if (n == 0)  // an empty view may hold no pointer at all, which memcpy may not be given
        return 0;
    std::memcpy(destino, bytes_.data(), n);
    bytes_.remove_prefix(n);
    return n;
}

ValorRegistro LeerValorReg(FuenteBytes& fuente, std::string_view ruta, std::string_view nombre,
                           std::string_view nombreArchivo) {
    const std::string buscada = NombreClaveDe(ruta);
    LectorReg lector(fuente, nombreArchivo);
    ElementoReg e;
    std::string propia;
    bool enBuscada = false;
    ValorRegistro valor;
    while (lector.Siguiente(e, enBuscada)) {
        if (e.tipo == ElementoReg::Tipo::Clave) {
            NombreClaveEn(e.ruta, propia);
            enBuscada = propia == buscada;
        } else if (enBuscada && e.tipo == ElementoReg::Tipo::Valor &&
                   MismoNombre(e.nombre, nombre)) {
            valor = std::move(e.valor);  // the last one wins, as on import
        }
    }
    return valor;
}

bool ExisteClaveReg(FuenteBytes& fuente, std::string_view ruta, std::string_view nombreArchivo) {
    const std::string buscada = NombreClaveDe(ruta);
    LectorReg lector(fuente, nombreArchivo);
    ElementoReg e;
    std::string propia;
    bool existe = false;
    // The whole file is read all the same: a fault further down is reported now, not at the
    // next lookup.
    while (lector.Siguiente(e, false)) {
        if (e.tipo == ElementoReg::Tipo::Clave && !existe) {
            NombreClaveEn(e.ruta, propia);
            existe = EnOBajo(propia, buscada);
        }
    }
    return existe;
}

std::vector<std::string> SubClavesReg(FuenteBytes& fuente, std::string_view ruta,
                                      std::string_view nombreArchivo) {
    const std::string prefijo = NombreClaveDe(ruta) + "\\";
    LectorReg lector(fuente, nombreArchivo);
    ElementoReg e;
    std::vector<std::string> nombres;
    while (lector.Siguiente(e, false)) {
        if (e.tipo != ElementoReg::Tipo::Clave)
            continue;
        const std::string propia = Normalizar(e.ruta);
        if (propia.size() <= prefijo.size() ||
            MayusculasAscii(std::string_view(propia).substr(0, prefijo.size())) != prefijo) {
            continue;
        }
        std::string nombre = propia.substr(prefijo.size());
        nombre = nombre.substr(0, nombre.find('\\'));
        const bool repetido = std::any_of(nombres.begin(), nombres.end(),
                                          [&](const auto& n) { return MismoNombre(n, nombre); });
        if (!repetido)
            nombres.push_back(std::move(nombre));
    }
    return nombres;
}

std::optional<PlanCambioReg> PlanearCambioReg(FuenteBytes& fuente, const CambioReg& cambio,
                                              std::string_view nombreArchivo) {
    if (cambio.nombre) {
        if (const auto nul = cambio.texto.find('\0'); nul != std::string_view::npos) {
            throw Error("No se puede guardar el valor \"" + std::string(*cambio.nombre) +
                        "\" de la clave \"" + std::string(cambio.ruta) + "\" en el registro \"" +
                        std::string(nombreArchivo) + "\": el texto tiene un carácter nulo (NUL) " +
                        "tras \"" + std::string(cambio.texto.substr(0, nul)) +
                        "\", que un valor de texto del registro no puede guardar. El archivo no "
                        "se ha modificado.");
        }
    }
    ComprobarLinea(cambio, nombreArchivo);

    const Recorrido r = Recorrer(fuente, cambio.ruta, cambio.nombre, nombreArchivo);
    const std::string& fin = r.finDeLinea;
    PlanCambioReg plan;
    plan.codificacion = r.codificacion;
    if (!r.claveVista) {
        if (auto version = EmpalmeVersion(r))
            plan.empalmes.push_back(std::move(*version));
        std::string texto;
        if (r.hayLineas) {
            texto = Cerrar(r.ultimaTerminada, r.ultimaAbierta, fin, r.ultimaEnCrSolo);
            // Each key stands apart from the one before by a blank line, as the editor
            // writes them.
            if (!r.ultimaEnBlanco && !r.ultimaAbierta)
                texto += fin;
        }
        texto += "[" + Normalizar(cambio.ruta) + "]" + fin;
        if (cambio.nombre)
            texto += LineaValor(*cambio.nombre, cambio.texto, fin) + fin;
        texto += fin;
        plan.empalmes.push_back({r.finTexto, r.finTexto, std::move(texto)});
        return plan;
    }
    if (!cambio.nombre)
        return std::nullopt;
    if (r.valor) {
        const ElementoReg& valor = *r.valor;
        if (valor.valor.tipo == ValorRegistro::Tipo::Texto && valor.valor.texto == cambio.texto)
            return std::nullopt;
        // The name stays as it is written: the registry keeps the case it was created with.
        std::string datos =
            NecesitaHex(cambio.texto)
                ? LineaHex(valor.cabecera, cambio.texto, fin).substr(valor.cabecera.size())
                : EntreComillas(cambio.texto);
        plan.empalmes.push_back({valor.inicioDatos, valor.finDatos, std::move(datos)});
        return plan;
    }
    plan.empalmes.push_back({r.punto, r.punto,
                             Cerrar(r.puntoTerminado, r.puntoAbierto, fin, r.ultimaEnCrSolo) +
                                 LineaValor(*cambio.nombre, cambio.texto, fin) + fin});
    return plan;
}

void AplicarCambioReg(FuenteBytes& fuente, const PlanCambioReg& plan,
                      const std::function<void(std::string_view)>& escribir) {
    std::vector<char> bufer(kBloque);
    std::string_view pendiente;  // read and not yet handed out or skipped
    std::uint64_t posicion = 0;  // where `pendiente` begins in the file
    // Hands out (or skips) the bytes up to `hasta`.
    const auto avanzar = [&](std::uint64_t hasta, bool copiar) {
        while (posicion < hasta) {
            if (pendiente.empty()) {
                const std::size_t leidos = fuente.Leer(bufer.data(), bufer.size());
                if (leidos == 0)
                    return;
                pendiente = std::string_view(bufer.data(), leidos);
            }
            const auto n = static_cast<std::size_t>(
                std::min<std::uint64_t>(hasta - posicion, pendiente.size()));
            if (copiar)
                escribir(pendiente.substr(0, n));
            pendiente.remove_prefix(n);
            posicion += n;
        }
    };
    for (const auto& empalme : plan.empalmes) {
        avanzar(empalme.desde, true);
        escribir(Codificar(empalme.texto, plan.codificacion));
        avanzar(empalme.hasta, false);
    }
    avanzar(UINT64_MAX, true);
}

DocumentoReg DocumentoReg::Interpretar(std::string_view bytes, std::string_view nombreArchivo) {
    DocumentoReg documento;
    documento.bytes_ = bytes;
    documento.nombreArchivo_ = nombreArchivo;
    FuenteMemoria fuente(bytes);
    LectorReg lector(fuente, nombreArchivo);
    ElementoReg e;
    while (lector.Siguiente(e, false)) {
    }
    return documento;
}

std::string DocumentoReg::Bytes() const {
    FuenteMemoria fuente(bytes_);
    const Recorrido r = Recorrer(fuente, "", std::nullopt, nombreArchivo_);
    auto version = EmpalmeVersion(r);
    if (!version)
        return bytes_;
    PlanCambioReg plan{r.codificacion, {std::move(*version)}};
    std::string bytes;
    FuenteMemoria otra(bytes_);
    AplicarCambioReg(otra, plan, [&](std::string_view parte) { bytes += parte; });
    return bytes;
}

bool DocumentoReg::Cambiar(const CambioReg& cambio, std::string_view nombreArchivo) {
    FuenteMemoria fuente(bytes_);
    const auto plan = PlanearCambioReg(fuente, cambio, nombreArchivo);
    if (!plan)
        return false;
    std::string bytes;
    FuenteMemoria otra(bytes_);
    AplicarCambioReg(otra, *plan, [&](std::string_view parte) { bytes += parte; });
    bytes_ = std::move(bytes);
    return true;
}

bool DocumentoReg::Existe(std::string_view ruta) const {
    FuenteMemoria fuente(bytes_);
    return ExisteClaveReg(fuente, ruta, nombreArchivo_);
}

bool DocumentoReg::Crear(std::string_view ruta) {
    return Cambiar({ruta, std::nullopt, {}}, nombreArchivo_);
}

ValorRegistro DocumentoReg::Valor(std::string_view ruta, std::string_view nombre) const {
    FuenteMemoria fuente(bytes_);
    return LeerValorReg(fuente, ruta, nombre, nombreArchivo_);
}

bool DocumentoReg::PonerTexto(std::string_view ruta, std::string_view nombre,
                              std::string_view texto) {
    return Cambiar({ruta, nombre, texto}, nombreArchivo_);
}

std::vector<std::string> DocumentoReg::SubClaves(std::string_view ruta) const {
    FuenteMemoria fuente(bytes_);
    return SubClavesReg(fuente, ruta, nombreArchivo_);
}

std::string DocumentoReg::NombreClave(std::string_view ruta) {
    return NombreClaveDe(ruta);
}

std::string DocumentoReg::NombreValor(std::string_view nombre) {
    return MayusculasAscii(nombre);
}

DocumentoReg::Contenido DocumentoReg::Valores() const {
    Contenido contenido;
    FuenteMemoria fuente(bytes_);
    LectorReg lector(fuente, nombreArchivo_);
    ElementoReg e;
    std::map<std::string, std::pair<ValorRegistro::Tipo, std::string>>* clave = nullptr;
    while (lector.Siguiente(e, true)) {
        if (e.tipo == ElementoReg::Tipo::Clave) {
            clave = &contenido[NombreClave(e.ruta)];
        } else if (e.tipo == ElementoReg::Tipo::Valor && clave != nullptr) {
            (*clave)[NombreValor(e.nombre)] = {e.valor.tipo, e.valor.texto};
        }
    }
    return contenido;
}

std::optional<std::string> BytesConCambio(DocumentoReg& documento, const CambioReg& cambio,
                                          std::string_view nombreArchivo) {
    DocumentoReg::Contenido esperado = documento.Valores();
    if (!documento.Cambiar(cambio, nombreArchivo))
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
    if (!igual)
        throw NoSeGuarda(cambio, nombreArchivo);
    return bytes;
}

}  // namespace manifiesto
