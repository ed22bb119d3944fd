#include "import/xlsx/escaner_xml.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "base/error.h"
#include "import/xlsx/utf8_xml.h"

namespace manifiesto::xlsx {

namespace {

constexpr std::size_t kBloque = std::size_t{1} << 18;
// One tag, reference, comment or CDATA section must fit in the buffer: far above any a workbook
// writes, far below what would exhaust the machine. Text itself is passed on in pieces.
constexpr std::size_t kBufferMaximo = std::size_t{32} << 20;
// A prolog longer than this goes to Expat: nothing is discarded before the root.
constexpr std::size_t kPrologMaximo = std::size_t{1} << 20;

enum : std::uint8_t { kInicioNombre = 1, kNombre = 2, kEspacio = 4 };

constexpr std::array<std::uint8_t, 256> kClases = [] {
    std::array<std::uint8_t, 256> t{};
    for (int c = 0; c < 256; ++c) {
        const bool letra = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        // Non-ASCII name characters are taken as Expat takes the common ones.
        if (letra || c == '_' || c == ':' || c >= 0x80)
            t[static_cast<std::size_t>(c)] |= kInicioNombre | kNombre;
        if ((c >= '0' && c <= '9') || c == '.' || c == '-')
            t[static_cast<std::size_t>(c)] |= kNombre;
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r')
            t[static_cast<std::size_t>(c)] |= kEspacio;
    }
    return t;
}();

bool Es(char c, std::uint8_t clase) {
    return (kClases[static_cast<unsigned char>(c)] & clase) != 0;
}

// Raised inside the scanner; becomes an Error with the line, or a hand-over to Expat while
// nothing has reached the handler yet.
struct MalFormado {
    const char* razon;
    const char* donde;
};

[[noreturn]] void Mal(const char* razon, const char* donde) {
    throw MalFormado{razon, donde};
}

struct Traspaso {};

class Escaner {
  public:
    Escaner(FuenteBytes& fuente, ManejadorXml& manejador)
        : fuente_(fuente), manejador_(manejador), buffer_(kBloque * 2) {
        pila_.reserve(256);
        largos_.reserve(32);
        atributos_.reserve(256);
        punteros_.reserve(16);
        texto_.reserve(64);
    }

    void Analizar() {
        try {
            Recorrer();
        } catch (const MalFormado& m) {
            if (prolog_) {
                Traspasar();
                return;
            }
            throw Error("el XML de la parte «" + fuente_.Nombre() + "» está mal formado (línea " +
                        std::to_string(Linea(m.donde)) + ": " + m.razon + ")");
        } catch (const Traspaso&) {
            Traspasar();
        }
    }

  private:
    void Recorrer() {
        for (;;) {
            while (pos_ < validos_ && Paso()) {
            }
            if (invalido_ || (fin_ && validos_ < lleno_))
                Mal("carácter no válido", Base() + validos_);
            if (fin_) {
                if (pos_ < lleno_ || !pila_.empty() || !raizCerrada_)
                    Mal("el documento termina antes de cerrarse", Base() + pos_);
                return;
            }
            Rellenar();
        }
    }

    void Traspasar() { AnalizarXml(fuente_, manejador_, std::string_view(Base(), lleno_)); }

    char* Base() { return buffer_.data(); }

    std::uint64_t Linea(const char* donde) {
        const char* base = Base();
        const char* hasta = std::clamp(donde, base, base + lleno_);
        return lineas_ + static_cast<std::uint64_t>(std::count(base, hasta, '\n')) + 1;
    }

    void Rellenar() {
        if (prolog_) {
            if (lleno_ > kPrologMaximo)
                throw Traspaso{};
        } else if (pos_ > 0) {
            lineas_ += static_cast<std::uint64_t>(std::count(Base(), Base() + pos_, '\n'));
            std::memmove(Base(), Base() + pos_, lleno_ - pos_);
            lleno_ -= pos_;
            validos_ -= pos_;
            pos_ = 0;
        }
        if (buffer_.size() - lleno_ < kBloque) {
            if (buffer_.size() >= kBufferMaximo) {
                throw Error("el XML de la parte «" + fuente_.Nombre() +
                            "» tiene un elemento desmedido (línea " +
                            std::to_string(Linea(Base() + pos_)) + ")");
            }
            buffer_.resize(buffer_.size() * 2);
        }
        const std::size_t leidos = fuente_.Leer(Base() + lleno_, buffer_.size() - lleno_);
        fin_ = leidos == 0;
        lleno_ += leidos;
        validos_ = static_cast<std::size_t>(
            ValidarUtf8(Base() + validos_, Base() + lleno_, invalido_) - Base());
    }

    // Takes one construct at pos_; false when it needs bytes not yet read.
    bool Paso() {
        const char* p = Base() + pos_;
        const char* fin = Base() + validos_;
        if (prolog_ && !comienzoVisto_)
            return Comienzo(p, fin);
        if (*p != '<') {
            if (pila_.empty()) {
                // Before or after the root only white space.
                while (p < fin && Es(*p, kEspacio))
                    ++p;
                if (p < fin && *p != '<')
                    Mal(prolog_ ? "texto antes del elemento raíz" : "texto tras el elemento raíz",
                        p);
                pos_ = static_cast<std::size_t>(p - Base());
                return true;
            }
            return Texto(p, fin);
        }
        if (fin - p < 2)
            return false;
        switch (p[1]) {
            case '/':
                return Cierre(p, fin);
            case '?':
                return Instruccion(p, fin);
            case '!':
                return Declaracion(p, fin);
            default:
                return Apertura(p, fin);
        }
    }

    void Avanzar(const char* p) { pos_ = static_cast<std::size_t>(p - Base()); }

    // An optional UTF-8 BOM and the XML declaration, in the forms workbook writers use.
    bool Comienzo(const char* p, const char* fin) {
        if (fin - p < 6 && !fin_)
            return false;
        const auto b = [&](std::ptrdiff_t i) {
            return i < fin - p ? static_cast<unsigned char>(p[i]) : 0u;
        };
        if (b(0) == 0xEF && b(1) == 0xBB && b(2) == 0xBF) {
            p += 3;
            if (fin - p < 6 && !fin_)
                return false;
        }
        if (fin - p >= 6 && std::memcmp(p, "<?xml", 5) == 0 && Es(p[5], kEspacio)) {
            const char* cierre = Buscar(p, fin, "?>");
            if (cierre == nullptr)
                return false;
            if (!DeclaracionConocida(
                    std::string_view(p + 5, static_cast<std::size_t>(cierre - p - 5))))
                throw Traspaso{};
            p = cierre + 2;
        } else if (fin - p >= 1 && *p != '<' && !Es(*p, kEspacio)) {
            throw Traspaso{};  // another encoding, or not XML at all: Expat says which
        }
        comienzoVisto_ = true;
        Avanzar(p);
        return true;
    }

    // version="1.0", then optionally encoding="UTF-8" and standalone="yes"|"no", any quotes.
    static bool DeclaracionConocida(std::string_view d) {
        std::size_t i = 0;
        const auto espacios = [&] {
            const std::size_t antes = i;
            while (i < d.size() && Es(d[i], kEspacio))
                ++i;
            return i > antes;
        };
        const auto pseudo = [&](std::string_view nombre, std::string& valor) {
            if (d.substr(i, nombre.size()) != nombre)
                return false;
            i += nombre.size();
            espacios();
            if (i >= d.size() || d[i] != '=')
                return false;
            ++i;
            espacios();
            if (i >= d.size() || (d[i] != '"' && d[i] != '\''))
                return false;
            const char comilla = d[i++];
            const std::size_t cierre = d.find(comilla, i);
            if (cierre == std::string_view::npos)
                return false;
            valor = std::string(d.substr(i, cierre - i));
            i = cierre + 1;
            return true;
        };
        std::string valor;
        if (!espacios() || !pseudo("version", valor) || valor != "1.0")
            return false;
        bool hayEspacio = espacios();
        if (hayEspacio && d.substr(i, 8) == "encoding") {
            if (!pseudo("encoding", valor))
                return false;
            for (auto& c : valor)
                c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
            if (valor != "UTF-8")
                return false;
            hayEspacio = espacios();
        }
        if (hayEspacio && d.substr(i, 10) == "standalone") {
            if (!pseudo("standalone", valor) || (valor != "yes" && valor != "no"))
                return false;
            espacios();
        }
        return i == d.size();
    }

    static const char* Buscar(const char* p, const char* fin, std::string_view que) {
        while (fin - p >= static_cast<std::ptrdiff_t>(que.size())) {
            const auto* c = static_cast<const char*>(
                std::memchr(p, que[0], static_cast<std::size_t>(fin - p) - que.size() + 1));
            if (c == nullptr)
                return nullptr;
            if (std::memcmp(c, que.data(), que.size()) == 0)
                return c;
            p = c + 1;
        }
        return nullptr;
    }

    // A name from p; null when the bytes end inside it.
    static const char* FinNombre(const char* p, const char* fin) {
        if (p < fin && !Es(*p, kInicioNombre))
            Mal("nombre no válido", p);
        while (p < fin && Es(*p, kNombre))
            ++p;
        return p < fin ? p : nullptr;
    }

    // The character of a reference [p, fin) after '&' and before ';'.
    static std::uint32_t Referencia(const char* p, const char* fin) {
        const std::string_view r(p, static_cast<std::size_t>(fin - p));
        if (r == "amp")
            return '&';
        if (r == "lt")
            return '<';
        if (r == "gt")
            return '>';
        if (r == "quot")
            return '"';
        if (r == "apos")
            return '\'';
        if (r.empty() || r[0] != '#')
            Mal("entidad no definida", p);
        const bool hex = r.size() > 1 && r[1] == 'x';
        std::size_t i = hex ? 2 : 1;
        if (i == r.size())
            Mal("referencia de carácter no válida", p);
        std::uint32_t valor = 0;
        for (; i < r.size(); ++i) {
            const char c = r[i];
            std::uint32_t d = 0;
            if (c >= '0' && c <= '9') {
                d = static_cast<std::uint32_t>(c - '0');
            } else if (hex && c >= 'a' && c <= 'f') {
                d = static_cast<std::uint32_t>(c - 'a' + 10);
            } else if (hex && c >= 'A' && c <= 'F') {
                d = static_cast<std::uint32_t>(c - 'A' + 10);
            } else {
                Mal("referencia de carácter no válida", p);
            }
            valor = valor * (hex ? 16 : 10) + d;
            if (valor > 0x10FFFF)
                Mal("referencia a un carácter no válido", p);
        }
        if (!CaracterXml(valor))
            Mal("referencia a un carácter no válido", p);
        return valor;
    }

    void Emitir(const char* a, const char* b) {
        if (a < b)
            manejador_.Texto(std::string_view(a, static_cast<std::size_t>(b - a)));
    }

    bool Texto(const char* p, const char* fin) {
        const auto* menor =
            static_cast<const char*>(std::memchr(p, '<', static_cast<std::size_t>(fin - p)));
        const char* tope = menor != nullptr ? menor : fin;
        // Whether bytes after tope may still come to finish a reference, CR LF or "]]>".
        const bool abierto = menor == nullptr && !(fin_ && validos_ == lleno_);
        const bool pedido = manejador_.TextoPedido();
        const char* desde = p;
        const char* s = p;
        while (s < tope) {
            while (s < tope && *s != '&' && *s != '\r' && *s != ']')
                ++s;
            if (s == tope)
                break;
            if (*s == '&') {
                const auto* pc = static_cast<const char*>(
                    std::memchr(s, ';', static_cast<std::size_t>(tope - s)));
                if (pc == nullptr) {
                    if (!abierto)
                        Mal("referencia sin terminar", s);
                    break;
                }
                const std::uint32_t c = Referencia(s + 1, pc);
                if (pedido) {
                    Emitir(desde, s);
                    texto_.clear();
                    Utf8(c, texto_);
                    manejador_.Texto(texto_);
                }
                s = desde = pc + 1;
            } else if (*s == '\r') {
                if (s + 1 == tope && abierto)
                    break;
                if (pedido) {
                    Emitir(desde, s);
                    manejador_.Texto("\n");
                }
                s += s + 1 < tope && s[1] == '\n' ? 2 : 1;
                desde = s;
            } else {
                if (tope - s < 3 && abierto)
                    break;
                if (tope - s >= 3 && s[1] == ']' && s[2] == '>')
                    Mal("«]]>» en el texto", s);
                ++s;
            }
        }
        if (pedido)
            Emitir(desde, s);
        Avanzar(s);
        return s != p;
    }

    bool Apertura(const char* p, const char* fin) {
        if (pila_.empty() && raizCerrada_)
            Mal("elemento tras el elemento raíz", p);
        const char* nombre = p + 1;
        const char* s = FinNombre(nombre, fin);
        if (s == nullptr)
            return false;
        const std::string_view qnombre(nombre, static_cast<std::size_t>(s - nombre));
        atributos_.clear();
        finales_.clear();
        bool vacio = false;
        for (;;) {
            const char* antes = s;
            while (s < fin && Es(*s, kEspacio))
                ++s;
            if (s == fin)
                return false;
            if (*s == '>') {
                ++s;
                break;
            }
            if (*s == '/') {
                if (s + 1 == fin)
                    return false;
                if (s[1] != '>')
                    Mal("etiqueta mal cerrada", s);
                s += 2;
                vacio = true;
                break;
            }
            if (s == antes)
                Mal("falta un espacio entre atributos", s);
            const char* a = s;
            s = FinNombre(a, fin);
            if (s == nullptr)
                return false;
            const std::string_view anombre(a, static_cast<std::size_t>(s - a));
            while (s < fin && Es(*s, kEspacio))
                ++s;
            if (s == fin)
                return false;
            if (*s != '=')
                Mal("falta «=» tras el atributo", s);
            ++s;
            while (s < fin && Es(*s, kEspacio))
                ++s;
            if (s == fin)
                return false;
            const char comilla = *s;
            if (comilla != '"' && comilla != '\'')
                Mal("valor de atributo sin comillas", s);
            ++s;
            for (std::size_t i = 0; i < finales_.size(); i += 2) {
                const std::size_t inicio = i == 0 ? 0 : finales_[i - 1] + 1;
                if (std::string_view(atributos_.data() + inicio, finales_[i] - inicio) == anombre)
                    Mal("atributo repetido", a);
            }
            atributos_.append(anombre);
            finales_.push_back(atributos_.size());
            atributos_ += '\0';
            for (;;) {
                const char* t = s;
                while (t < fin && *t != comilla && *t != '<' && *t != '&' && *t != '\t' &&
                       *t != '\n' && *t != '\r')
                    ++t;
                atributos_.append(s, static_cast<std::size_t>(t - s));
                s = t;
                if (s == fin)
                    return false;
                if (*s == comilla) {
                    ++s;
                    break;
                }
                if (*s == '<')
                    Mal("«<» en el valor de un atributo", s);
                if (*s == '&') {
                    const char* pc = s + 1;
                    while (pc < fin && *pc != ';' && *pc != comilla && *pc != '<')
                        ++pc;
                    if (pc == fin)
                        return false;
                    if (*pc != ';')
                        Mal("referencia sin terminar", s);
                    Utf8(Referencia(s + 1, pc), atributos_);
                    s = pc + 1;
                } else {
                    // White space reads as a space, CR LF as one.
                    if (*s == '\r') {
                        if (s + 1 == fin)
                            return false;
                        if (s[1] == '\n')
                            ++s;
                    }
                    atributos_ += ' ';
                    ++s;
                }
            }
            finales_.push_back(atributos_.size());
            atributos_ += '\0';
        }
        punteros_.clear();
        std::size_t inicio = 0;
        for (const std::size_t f : finales_) {
            punteros_.push_back(atributos_.data() + inicio);
            inicio = f + 1;
        }
        punteros_.push_back(nullptr);

        largos_.push_back(static_cast<std::uint32_t>(qnombre.size()));
        pila_.append(qnombre);
        prolog_ = false;
        Avanzar(s);
        const std::string_view local = NombreLocal(qnombre);
        manejador_.Inicio(local, punteros_.data());
        if (vacio)
            Cerrar(local);
        return true;
    }

    void Cerrar(std::string_view local) {
        pila_.resize(pila_.size() - largos_.back());
        largos_.pop_back();
        if (pila_.empty())
            raizCerrada_ = true;
        manejador_.Fin(local);
    }

    bool Cierre(const char* p, const char* fin) {
        const char* nombre = p + 2;
        const char* s = FinNombre(nombre, fin);
        if (s == nullptr)
            return false;
        const std::string_view qnombre(nombre, static_cast<std::size_t>(s - nombre));
        while (s < fin && Es(*s, kEspacio))
            ++s;
        if (s == fin)
            return false;
        if (*s != '>')
            Mal("etiqueta de cierre mal formada", s);
        if (largos_.empty() ||
            std::string_view(pila_).substr(pila_.size() - largos_.back()) != qnombre)
            Mal("la etiqueta de cierre no corresponde", p);
        Avanzar(s + 1);
        Cerrar(NombreLocal(qnombre));
        return true;
    }

    bool Instruccion(const char* p, const char* fin) {
        const char* s = FinNombre(p + 2, fin);
        if (s == nullptr)
            return false;
        const std::string_view destino(p + 2, static_cast<std::size_t>(s - p - 2));
        if (destino.size() == 3 && (destino[0] | 0x20) == 'x' && (destino[1] | 0x20) == 'm' &&
            (destino[2] | 0x20) == 'l')
            Mal("declaración XML fuera del comienzo", p);
        if (*s != '?' && !Es(*s, kEspacio))
            Mal("instrucción de proceso mal formada", s);
        const char* cierre = Buscar(s, fin, "?>");
        if (cierre == nullptr)
            return false;
        Avanzar(cierre + 2);
        return true;
    }

    bool Declaracion(const char* p, const char* fin) {
        const auto empieza = [&](std::string_view que) {
            const auto n = std::min<std::size_t>(que.size(), static_cast<std::size_t>(fin - p));
            return std::string_view(p, n) == que.substr(0, n);
        };
        if (empieza("<!--")) {
            if (fin - p < 4)
                return false;
            const char* guiones = Buscar(p + 4, fin, "--");
            if (guiones == nullptr || guiones + 2 == fin)
                return false;
            if (guiones[2] != '>')
                Mal("«--» dentro de un comentario", guiones);
            Avanzar(guiones + 3);
            return true;
        }
        if (!pila_.empty() && empieza("<![CDATA[")) {
            if (fin - p < 9)
                return false;
            const char* cierre = Buscar(p + 9, fin, "]]>");
            if (cierre == nullptr)
                return false;
            if (manejador_.TextoPedido()) {
                // Line ends read as LF here too.
                const char* desde = p + 9;
                for (const char* s = desde; s < cierre; ++s) {
                    if (*s != '\r')
                        continue;
                    Emitir(desde, s);
                    manejador_.Texto("\n");
                    if (s + 1 < cierre && s[1] == '\n')
                        ++s;
                    desde = s + 1;
                }
                Emitir(desde, cierre);
            }
            Avanzar(cierre + 3);
            return true;
        }
        Mal("declaración no admitida", p);
    }

    FuenteBytes& fuente_;
    ManejadorXml& manejador_;
    std::vector<char> buffer_;
    std::size_t pos_ = 0;       // next byte to scan
    std::size_t validos_ = 0;   // bytes checked as UTF-8 XML characters
    std::size_t lleno_ = 0;     // bytes read
    std::uint64_t lineas_ = 0;  // line ends in the bytes already discarded
    bool fin_ = false;
    bool invalido_ = false;
    bool prolog_ = true;
    bool comienzoVisto_ = false;
    bool raizCerrada_ = false;
    std::string pila_;  // the open elements' names, one after another
    std::vector<std::uint32_t> largos_;
    std::string atributos_;  // names and values, each ended by a NUL
    std::vector<std::size_t> finales_;
    std::vector<const char*> punteros_;
    std::string texto_;
};

}  // namespace

void EscanearXml(FuenteBytes& fuente, ManejadorXml& manejador) {
    Escaner(fuente, manejador).Analizar();
}

}  // namespace manifiesto::xlsx
