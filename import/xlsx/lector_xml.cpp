/*
 * Scans an XML part as a stream and hands out one event per call of Siguiente: element start,
 * element end, text or end of document. Dar picks a handler from the first bytes at pos_. The
 * handler either consumes its construct or returns Falta without moving pos_; Rellenar then brings
 * more bytes and the construct is scanned again from its start. Names, attribute values and text
 * are views into the buffer or into scratch strings, so a caller has to use them before the next
 * call. The stack abiertos_ holds the names of open elements, against which closing tags are
 * checked.
 */
#include "import/xlsx/lector_xml.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "base/error.h"
#include "import/xlsx/busqueda_xml.h"
#include "import/xlsx/utf8_xml.h"

namespace manifiesto::xlsx {

namespace {

// Least free space wanted before a read, 256 KiB. The buffer starts at twice this, 512 KiB.
constexpr std::size_t kBloque = std::size_t{1} << 18;

// Raised inside the scanner; Siguiente turns it into an Error with the line.
struct MalFormado {
    // Kept as a bare pointer while the exception travels, so it has to be a string literal or
    // something that lives as long.
    const char* razon;
    // Points into the buffer and serves to count the line, so it has to be used before the buffer
    // is moved or replaced.
    const char* donde;
};

[[noreturn]] void Mal(const char* razon, const char* donde) {
    throw MalFormado{razon, donde};
}

// Jumps between occurrences of the first byte and compares the whole there. memchr is limited to
// places where `que` still fits: with 10 bytes left and a `que` of 3, the first 8. `que` must not
// be empty. Null means it is not in these bytes, though it may be once more arrive.
const char* Buscar(const char* p, const char* fin, std::string_view que) {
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

// The character of a reference [p, fin) after '&' and before ';'.
std::uint32_t Referencia(const char* p, const char* fin) {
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
    // Document types are refused, so no entity beyond the five above can have been declared.
    if (r.empty() || r[0] != '#')
        Mal("entidad no definida", p);
    const bool hex = r.size() > 1 && r[1] == 'x';
    std::size_t i = hex ? 2 : 1;
    // "&#;" and "&#x;" have no digits and stop here.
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
        // "#x41" goes 4, then 4 * 16 + 1 = 65, the letter A. Checking the limit after each digit
        // also keeps the sum from overflowing: the largest value carried on, 0x10FFFF, times 16
        // plus 15 still fits 32 bits.
        valor = valor * (hex ? 16 : 10) + d;
        if (valor > 0x10FFFF)
            Mal("referencia a un carácter no válido", p);
    }
    if (!CaracterXml(valor))
        Mal("referencia a un carácter no válido", p);
    return valor;
}

bool EspacioAscii(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The XML declaration between "<?xml" and "?>": pseudo-attributes `name = "value"` apart by white
// space, version required, encoding and standalone optional, none twice. Only the encoding
// matters to us; the rest is checked just enough to refuse what is no declaration. `codificacion`
// is set when encoding is given.
bool DeclaracionValida(std::string_view d, std::optional<std::string_view>& codificacion) {
    bool version = false;
    bool independiente = false;
    std::size_t i = 0;
    const auto espacios = [&] {
        const std::size_t antes = i;
        while (i < d.size() && EspacioAscii(d[i]))
            ++i;
        return i > antes;
    };
    for (;;) {
        // White space is required before each pseudo-attribute, the first included, as the caller
        // passes what follows "<?xml". So `version="1.0"encoding="UTF-8"` is refused, while white
        // space before the end is fine.
        const bool separado = espacios();
        if (i == d.size())
            return version;
        if (!separado)
            return false;
        const std::size_t inicio = i;
        while (i < d.size() && d[i] >= 'a' && d[i] <= 'z')
            ++i;
        const std::string_view nombre = d.substr(inicio, i - inicio);
        espacios();
        if (i == d.size() || d[i] != '=')
            return false;
        ++i;
        espacios();
        if (i == d.size() || (d[i] != '"' && d[i] != '\''))
            return false;
        const std::size_t cierre = d.find(d[i], i + 1);
        if (cierre == std::string_view::npos)
            return false;
        const std::string_view valor = d.substr(i + 1, cierre - i - 1);
        i = cierre + 1;
        // version and standalone have their own flags against repetition. For encoding,
        // `codificacion` itself is the flag, so the caller has to pass it empty.
        bool* visto = nullptr;
        if (nombre == "version")
            visto = &version;
        else if (nombre == "standalone")
            visto = &independiente;
        else if (nombre == "encoding" && !codificacion)
            codificacion = valor;
        else
            return false;
        if (visto != nullptr) {
            if (*visto)
                return false;
            *visto = true;
        }
    }
}

bool Dieciseis(Codificacion c) {
    return c == Codificacion::Utf16Le || c == Codificacion::Utf16Be;
}

}  // namespace

// The first attribute in document order whose local name matches wins. An attribute present with
// an empty value gives an empty view, which differs from nullopt.
std::optional<std::string_view> AtributoLocal(std::span<const AtributoXml> atributos,
                                              std::string_view local) {
    for (const AtributoXml& a : atributos) {
        if (NombreLocal(a.nombre) == local)
            return a.valor;
    }
    return std::nullopt;
}

// The kHolguraXml bytes lie beyond capacidad_, so Rellenar never reads input into them.
LectorXml::LectorXml(FuenteBytes& fuente)
    : fuente_(fuente),
      entrada_(&fuente),
      buffer_(std::make_unique_for_overwrite<char[]>(kBloque * 2 + kHolguraXml)),
      capacidad_(kBloque * 2) {
    // Apertura grows this by doubling, so it must not start at zero.
    atributos_.resize(8);
}

LectorXml::~LectorXml() = default;

// lineas_ covers the validated bytes, so the line is found by taking back the line feeds from
// `donde` to their end: with 10 counted and 3 of them after `donde`, the line is 10 - 3 + 1 = 8. A
// place outside the validated bytes is clamped to their nearest edge.
std::uint64_t LectorXml::LineaEn(const char* donde) const {
    const char* base = Base();
    const char* hasta = base + validos_;
    donde = std::clamp(donde, base, hasta);
    return lineas_ - static_cast<std::uint64_t>(std::count(donde, hasta, '\n')) + 1;
}

std::uint64_t LectorXml::Linea() const {
    return LineaEn(Base() + inicioEvento_);
}

// The line is worked out here, while the buffer that `donde` points into is still as the scanner
// left it. An Error thrown further down already carries its own message and passes through.
LectorXml::Evento LectorXml::Siguiente() {
    try {
        return SiguienteSinTraducir();
    } catch (const MalFormado& m) {
        throw Error("el XML de la parte «" + fuente_.Nombre() + "» está mal formado (línea " +
                    std::to_string(LineaEn(m.donde)) + ": " + m.razon + ")");
    }
}

LectorXml::Evento LectorXml::SiguienteSinTraducir() {
    // An empty element such as <c/> gives two events from one tag. Closing waits for this second
    // call, so between the two the element still counts as open; nombre_ is left from the start
    // event.
    if (cierrePendiente_) {
        cierrePendiente_ = false;
        Cerrar();
        return Evento::Fin;
    }
    if (terminado_)
        return Evento::FinDocumento;
    for (;;) {
        // Handlers see just validated bytes. Sigue means something was consumed without an event,
        // so the scan goes on; Falta leaves for more input.
        while (pos_ < validos_) {
            inicioEvento_ = pos_;
            const Paso paso = Dar(Base() + pos_);
            if (paso == Paso::Evento)
                return evento_;
            if (paso == Paso::Falta)
                break;
        }
        // Reached after the good bytes have been scanned as far as possible, so events that
        // precede a bad character are delivered first. At the end of input, bytes left unvalidated
        // are a character cut short.
        if (invalido_ || (fin_ && validos_ < lleno_))
            Mal("carácter no válido", Base() + validos_);
        // The input may end just when nothing is left over, no element is open and a root has been
        // closed. An empty part therefore fails too.
        if (fin_) {
            if (pos_ < lleno_ || profundidad_ != 0 || !raizCerrada_)
                Mal("el documento termina antes de cerrarse", Base() + pos_);
            terminado_ = true;
            return Evento::FinDocumento;
        }
        Rellenar();
    }
}

// Moves the unread tail to the front, which invalidates pointers and views into the buffer. Bytes
// from lleno_ on are then filled and validated.
void LectorXml::Rellenar() {
    if (pos_ > 0) {
        std::memmove(Base(), Base() + pos_, lleno_ - pos_);
        lleno_ -= pos_;
        validos_ -= pos_;
        inicioEvento_ = 0;
        pos_ = 0;
    }
    // Less than a block free after the move means one unfinished construct fills the rest. With
    // 512 KiB, more than 256 KiB pending doubles the buffer to 1 MiB. The check also guarantees
    // room to read: a request for zero bytes would come back as 0 and pass for the end of input.
    if (capacidad_ - lleno_ < kBloque) {
        if (capacidad_ >= kEtiquetaMaximaXml) {
            throw Error("el XML de la parte «" + fuente_.Nombre() +
                        "» tiene un elemento desmedido (línea " +
                        std::to_string(LineaEn(Base() + pos_)) + ")");
        }
        auto mayor = std::make_unique_for_overwrite<char[]>(capacidad_ * 2 + kHolguraXml);
        std::memcpy(mayor.get(), Base(), lleno_);
        buffer_ = std::move(mayor);
        capacidad_ *= 2;
    }
    const auto leer = [&] {
        const std::size_t leidos = entrada_->Leer(Base() + lleno_, capacidad_ - lleno_);
        fin_ = leidos == 0;
        lleno_ += leidos;
    };
    leer();
    if (!arranqueVisto_) {
        // The first two bytes tell UTF-16 from the 8-bit encodings.
        while (lleno_ < 2 && !fin_)
            leer();
        arranqueVisto_ = true;
        const Arranque arranque = DetectarArranque(std::string_view(Base(), lleno_));
        if (Dieciseis(arranque.codificacion)) {
            // The bytes already taken from the source are handed to the transcoder without their
            // byte-order mark, as they cannot be read again. The buffer is then emptied and
            // refilled through it, so the scanner never sees UTF-16. The std::min guards an input
            // shorter than the mark.
            std::string pendientes(Base() + arranque.bom, lleno_ - std::min(lleno_, arranque.bom));
            codificacion_ = arranque.codificacion;
            transcodificador_ = Transcodificar(fuente_, codificacion_, std::move(pendientes));
            entrada_ = transcodificador_.get();
            lleno_ = 0;
            leer();
        }
    }
    // Starts at the old validos_, so a character split between two reads is looked at again once
    // it is whole, and earlier line feeds are not counted twice.
    validos_ = static_cast<std::size_t>(
        ValidarUtf8(Base() + validos_, Base() + lleno_, invalido_, lineas_) - Base());
}

LectorXml::Paso LectorXml::Dar(const char* p) {
    const char* fin = Base() + validos_;
    if (!comienzoVisto_)
        return Comienzo(p, fin);
    // SiguienteSinTraducir calls with pos_ < validos_, so one byte is there to read.
    if (*p != '<') {
        if (profundidad_ == 0) {
            // Before or after the root only white space.
            while (p < fin && EsClaseXml(*p, kEspacio))
                ++p;
            if (p < fin && *p != '<') {
                Mal(raizCerrada_ ? "texto tras el elemento raíz" : "texto antes del elemento raíz",
                    p);
            }
            Avanzar(p);
            return Paso::Sigue;
        }
        return TextoEn(p, fin);
    }
    // A lone '<' does not tell a tag from a comment or an instruction.
    if (fin - p < 2)
        return Paso::Falta;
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

// An optional UTF-8 byte-order mark and the XML declaration.
LectorXml::Paso LectorXml::Comienzo(const char* p, const char* fin) {
    // Six bytes decide whether a declaration is there: "<?xml" and the white space after it,
    // without which "<?xmlfoo" would pass for one. When the input has ended, fewer are accepted,
    // so that <a/> with its 4 bytes still reads.
    const bool quedan = QuedanBytes();
    if (fin - p < 6 && quedan)
        return Paso::Falta;
    // For UTF-16 the mark was already cut off in Rellenar.
    if (!Dieciseis(codificacion_) && fin - p >= 3 && std::memcmp(p, "\xEF\xBB\xBF", 3) == 0) {
        p += 3;
        if (fin - p < 6 && quedan)
            return Paso::Falta;
    }
    if (fin - p >= 6 && std::memcmp(p, "<?xml", 5) == 0 && EsClaseXml(p[5], kEspacio)) {
        const char* cierre = Buscar(p + 5, fin, "?>");
        if (cierre == nullptr)
            return Paso::Falta;
        std::optional<std::string_view> nombre;
        if (!DeclaracionValida(std::string_view(p + 5, static_cast<std::size_t>(cierre - p - 5)),
                               nombre)) {
            Mal("declaración XML mal formada", p);
        }
        if (nombre) {
            const auto codificacion = CodificacionDeNombre(*nombre, codificacion_);
            if (!codificacion) {
                throw Error("el XML de la parte «" + fuente_.Nombre() + "» usa la codificación «" +
                            std::string(*nombre) + "», que no se admite");
            }
            // The bytes are already being read in the encoding detected from the start, so a
            // declaration can confirm it but not change it.
            if (*codificacion != codificacion_)
                Mal("la codificación declarada no es la del documento", p);
        }
        p = cierre + 2;
    }
    // Set at the very end, so that each Falta above makes the next call begin again from the first
    // byte.
    comienzoVisto_ = true;
    Avanzar(p);
    return Paso::Sigue;
}

// A name from p; null when the bytes end inside it. Non-ASCII characters of the Latin-1 range
// are held to Expat's tables, others are taken as name characters.
const char* LectorXml::FinNombre(const char* p, const char* fin) const {
    if (p == fin)
        return nullptr;
    // Joins a two-byte character: C3 B1 gives 3 << 6 | 0x31 = 0xF1, the letter ñ.
    const auto latino = [](const char* q) {
        return static_cast<std::uint32_t>((static_cast<unsigned char>(q[0]) & 0x1Fu) << 6 |
                                          (static_cast<unsigned char>(q[1]) & 0x3Fu));
    };
    const auto c0 = static_cast<unsigned char>(*p);
    if (c0 < 0x80) {
        if (!EsClaseXml(*p, kInicioNombre))
            Mal("nombre no válido", p);
        ++p;
    } else if (c0 == 0xC2 || c0 == 0xC3) {
        // Validated bytes end after whole characters: the second byte is there.
        if (!InicioNombreLatino(latino(p)))
            Mal("nombre no válido", p);
        p += 2;
    } else {
        // Steps over the lead byte alone. The continuation bytes, 0x80 to 0xBF, match neither C2
        // nor C3 and are passed one by one in the loop below.
        ++p;
    }
    for (;;) {
        p = FinNombreAscii(p, fin);
        // Even a name that looks complete may go on in the next read, so its end counts once the
        // byte after it is seen.
        if (p == fin)
            return nullptr;
        const auto c = static_cast<unsigned char>(*p);
        if (c < 0x80)
            return p;
        if (c == 0xC2 || c == 0xC3) {
            if (!NombreLatino(latino(p)))
                return p;
            p += 2;
        } else {
            ++p;
        }
    }
}

// Gives text in pieces: a plain run as a view into the buffer, then each reference or carriage
// return on its own. "a&amp;b" arrives as "a", "&" and "b", so the caller has to join them.
inline LectorXml::Paso LectorXml::TextoEn(const char* p, const char* fin) {
    const char* s = p;
    for (;;) {
        s = FinTexto(s, fin);
        if (s == fin || *s != ']')
            break;
        // "]]>" may not stand in text; fewer than three bytes may still become it.
        if (fin - s >= 3) {
            // Checked even when text is not wanted, like the references below: textoPedido_ saves
            // the event, not the checks.
            if (s[1] == ']' && s[2] == '>')
                Mal("«]]>» en el texto", s);
        } else if (QuedanBytes() && (fin - s == 1 || s[1] == ']')) {
            break;
        }
        ++s;
    }
    // The run before a special character goes out first; the character itself is met at the start
    // of the next step.
    if (s > p) {
        Avanzar(s);
        if (!textoPedido_)
            return Paso::Sigue;
        texto_ = std::string_view(p, static_cast<std::size_t>(s - p));
        evento_ = Evento::Texto;
        return Paso::Evento;
    }
    // A ']' here stands first and may still begin "]]>", so it waits for the bytes that settle it.
    if (s == fin || *s == ']')
        return Paso::Falta;
    if (*s == '&') {
        const char* pc = s + 1;
        // Stopping at '<' reports a bare '&' at once instead of running on to a ';' further down.
        while (pc < fin && *pc != ';' && *pc != '<')
            ++pc;
        if (pc == fin) {
            if (QuedanBytes())
                return Paso::Falta;
            Mal("referencia sin terminar", s);
        }
        if (*pc != ';')
            Mal("referencia sin terminar", s);
        const std::uint32_t c = Referencia(s + 1, pc);
        Avanzar(pc + 1);
        if (!textoPedido_)
            return Paso::Sigue;
        propio_.clear();
        Utf8(c, propio_);
        texto_ = propio_;
        evento_ = Evento::Texto;
        return Paso::Evento;
    }
    // A carriage return, alone or before a line feed, reads as a line feed.
    if (s + 1 == fin && QuedanBytes())
        return Paso::Falta;
    Avanzar(s + (s + 1 < fin && s[1] == '\n' ? 2 : 1));
    if (!textoPedido_)
        return Paso::Sigue;
    texto_ = "\n";
    evento_ = Evento::Texto;
    return Paso::Evento;
}

// Expat refuses an attribute given twice. Few attributes are compared pairwise; many are sorted,
// so that a hostile tag of a million attributes costs n log n, not n squared.
void LectorXml::ComprobarRepetidos() const {
    // Up to 8 attributes take at most 28 comparisons and no allocation. Names are compared whole,
    // prefix included.
    if (cantidad_ <= 8) {
        for (std::size_t i = 1; i < cantidad_; ++i) {
            for (std::size_t j = 0; j < i; ++j) {
                if (atributos_[i].nombre == atributos_[j].nombre)
                    Mal("atributo repetido", atributos_[i].nombre.data());
            }
        }
        return;
    }
    std::vector<std::string_view> nombres;
    nombres.reserve(cantidad_);
    for (std::size_t i = 0; i < cantidad_; ++i)
        nombres.push_back(atributos_[i].nombre);
    std::sort(nombres.begin(), nombres.end());
    const auto repetido = std::adjacent_find(nombres.begin(), nombres.end());
    // The sorted views still point into the buffer, so the line of the error can be found from
    // them.
    if (repetido != nombres.end())
        Mal("atributo repetido", repetido->data());
}

inline LectorXml::Paso LectorXml::Apertura(const char* p, const char* fin) {
    if (profundidad_ == 0 && raizCerrada_)
        Mal("elemento tras el elemento raíz", p);
    const char* nombre = p + 1;
    const char* s = FinNombre(nombre, fin);
    if (s == nullptr)
        return Paso::Falta;
    const std::string_view qnombre(nombre, static_cast<std::size_t>(s - nombre));
    // Reset here because the tag is scanned anew from '<' after each Falta.
    cantidad_ = 0;
    bool normalizado = false;
    bool vacio = false;
    for (;;) {
        // If no white space is passed from here, what follows has to close the tag: `a="1"b="2"`
        // is refused.
        const char* antes = s;
        while (s < fin && EsClaseXml(*s, kEspacio))
            ++s;
        if (s == fin)
            return Paso::Falta;
        if (*s == '>') {
            ++s;
            break;
        }
        if (*s == '/') {
            if (s + 1 == fin)
                return Paso::Falta;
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
            return Paso::Falta;
        const std::string_view anombre(a, static_cast<std::size_t>(s - a));
        while (s < fin && EsClaseXml(*s, kEspacio))
            ++s;
        if (s == fin)
            return Paso::Falta;
        if (*s != '=')
            Mal("falta «=» tras el atributo", s);
        ++s;
        while (s < fin && EsClaseXml(*s, kEspacio))
            ++s;
        if (s == fin)
            return Paso::Falta;
        const char comilla = *s;
        if (comilla != '"' && comilla != '\'')
            Mal("valor de atributo sin comillas", s);
        ++s;
        const char* valor = s;
        s = FinValor(s, fin, comilla);
        if (s == fin)
            return Paso::Falta;
        if (cantidad_ == atributos_.size())
            atributos_.resize(cantidad_ * 2);
        // FinValor reached the closing quote with nothing to replace, so the value can be a view
        // straight into the buffer.
        if (*s == comilla) {
            atributos_[cantidad_++] = {
                anombre, std::string_view(valor, static_cast<std::size_t>(s - valor))};
            ++s;
            continue;
        }
        // References and white space to replace: the value is built apart.
        if (!normalizado) {
            // Cleared once per tag, at the first value that needs it, as later values of the same
            // tag are appended to the same string.
            normalizado = true;
            normalizados_.clear();
            cortes_.clear();
        }
        const std::size_t desde = normalizados_.size();
        normalizados_.append(valor, static_cast<std::size_t>(s - valor));
        for (;;) {
            const char* t = FinValor(s, fin, comilla);
            normalizados_.append(s, static_cast<std::size_t>(t - s));
            s = t;
            if (s == fin)
                return Paso::Falta;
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
                    return Paso::Falta;
                if (*pc != ';')
                    Mal("referencia sin terminar", s);
                Utf8(Referencia(s + 1, pc), normalizados_);
                s = pc + 1;
            } else {
                // White space reads as a space, CR LF as one.
                if (*s == '\r') {
                    if (s + 1 == fin)
                        return Paso::Falta;
                    if (s[1] == '\n')
                        ++s;
                }
                normalizados_ += ' ';
                ++s;
            }
        }
        // Three numbers per rebuilt value: attribute index, start and end in normalizados_. For a
        // first attribute written "x&amp;y" they are 0, 0 and 3, over the text "x&y".
        cortes_.push_back(cantidad_);
        cortes_.push_back(desde);
        cortes_.push_back(normalizados_.size());
        atributos_[cantidad_++] = {anombre, {}};
    }
    if (cantidad_ > 1)
        ComprobarRepetidos();
    // The views are made once the string has stopped growing; made earlier, a reallocation would
    // leave them dangling.
    if (normalizado) {
        for (std::size_t i = 0; i < cortes_.size(); i += 3) {
            atributos_[cortes_[i]].valor =
                std::string_view(normalizados_)
                    .substr(cortes_[i + 1], cortes_[i + 2] - cortes_[i + 1]);
        }
    }
    // Checked before the push, so the index into abiertos_ stays below the limit.
    if (profundidad_ >= kProfundidadMaximaXml) {
        throw Error("el XML de la parte «" + fuente_.Nombre() + "» anida más de " +
                    std::to_string(kProfundidadMaximaXml) + " elementos (línea " +
                    std::to_string(LineaEn(p)) + ")");
    }
    // The name is copied because the buffer moves before the closing tag arrives. Up to 8 bytes
    // are packed into one integer, as for "row"; a longer one, such as "worksheet" with 9, goes to
    // the end of nombresLargos_, with its start noted.
    Abierto& abierto = abiertos_[profundidad_++];
    abierto.largo = static_cast<std::uint32_t>(qnombre.size());
    if (qnombre.size() <= 8) {
        abierto.corto = Empacar(qnombre.data(), qnombre.size());
    } else {
        abierto.desde = static_cast<std::uint32_t>(nombresLargos_.size());
        nombresLargos_.append(qnombre);
    }
    Avanzar(s);
    nombre_ = NombreLocal(qnombre);
    cierrePendiente_ = vacio;
    evento_ = Evento::Inicio;
    return Paso::Evento;
}

// Compares with the innermost open element by its name as written, prefix included; false when
// none is open.
bool LectorXml::AbiertoEs(std::string_view nombre) const {
    if (profundidad_ == 0)
        return false;
    const Abierto& abierto = abiertos_[profundidad_ - 1];
    if (abierto.largo != nombre.size())
        return false;
    // The innermost long name is the last in nombresLargos_, so it runs from its start to the end
    // of the string.
    if (nombre.size() > 8)
        return std::string_view(nombresLargos_).substr(abierto.desde) == nombre;
    // Copies exactly the bytes `nombre` has into a zeroed word, so nothing past its end is read.
    // The comparison relies on Empacar filling the unused bytes with zeros as well.
    std::uint64_t empacado = 0;
    std::memcpy(&empacado, nombre.data(), nombre.size());
    return abierto.corto == empacado;
}

// Needs an open element. Cierre makes sure by matching the name first, and a pending close follows
// the start that pushed it. Cutting nombresLargos_ back keeps the enclosing long name at its end.
void LectorXml::Cerrar() {
    const Abierto& abierto = abiertos_[--profundidad_];
    if (abierto.largo > 8)
        nombresLargos_.resize(abierto.desde);
    if (profundidad_ == 0)
        raizCerrada_ = true;
}

inline LectorXml::Paso LectorXml::Cierre(const char* p, const char* fin) {
    const char* nombre = p + 2;
    const char* s = FinNombre(nombre, fin);
    if (s == nullptr)
        return Paso::Falta;
    const std::string_view qnombre(nombre, static_cast<std::size_t>(s - nombre));
    while (s < fin && EsClaseXml(*s, kEspacio))
        ++s;
    if (s == fin)
        return Paso::Falta;
    if (*s != '>')
        Mal("etiqueta de cierre mal formada", s);
    // Stays false when nothing is open, so a stray closing tag outside the root fails like a
    // mismatched one.
    bool corresponde = false;
    if (profundidad_ != 0) {
        const Abierto& abierto = abiertos_[profundidad_ - 1];
        if (abierto.largo == qnombre.size()) {
            corresponde = qnombre.size() <= 8
                              ? abierto.corto == Empacar(qnombre.data(), qnombre.size())
                              : std::string_view(nombresLargos_).substr(abierto.desde) == qnombre;
        }
    }
    if (!corresponde)
        Mal("la etiqueta de cierre no corresponde", p);
    Avanzar(s + 1);
    nombre_ = NombreLocal(qnombre);
    Cerrar();
    evento_ = Evento::Fin;
    return Paso::Evento;
}

LectorXml::Paso LectorXml::Instruccion(const char* p, const char* fin) {
    const char* s = FinNombre(p + 2, fin);
    if (s == nullptr)
        return Paso::Falta;
    const std::string_view destino(p + 2, static_cast<std::size_t>(s - p - 2));
    // Setting bit 0x20 folds ASCII case, 'X' (0x58) to 'x' (0x78), so "XML" is refused too. A
    // proper declaration never gets here, as Comienzo consumes it.
    if (destino.size() == 3 && (destino[0] | 0x20) == 'x' && (destino[1] | 0x20) == 'm' &&
        (destino[2] | 0x20) == 'l') {
        Mal("declaración XML fuera del comienzo", p);
    }
    if (*s != '?' && !EsClaseXml(*s, kEspacio))
        Mal("instrucción de proceso mal formada", s);
    // Searching from the end of the target lets <?a?>, which has no data, close at once.
    const char* cierre = Buscar(s, fin, "?>");
    if (cierre == nullptr)
        return Paso::Falta;
    Avanzar(cierre + 2);
    return Paso::Sigue;
}

LectorXml::Paso LectorXml::Declaracion(const char* p, const char* fin) {
    // Compares as many bytes as there are, so a beginning counts as a match: "<!-" passes for
    // "<!--". The length check after each use then asks for more bytes instead of refusing a
    // construct cut by a read.
    const auto empieza = [&](std::string_view que) {
        const auto n = std::min<std::size_t>(que.size(), static_cast<std::size_t>(fin - p));
        return std::string_view(p, n) == que.substr(0, n);
    };
    if (empieza("<!--")) {
        if (fin - p < 4)
            return Paso::Falta;
        const char* guiones = Buscar(p + 4, fin, "--");
        // "--" may not stand inside a comment, so the first one found has to be its end, and the
        // byte after it is needed to tell.
        if (guiones == nullptr || guiones + 2 == fin)
            return Paso::Falta;
        if (guiones[2] != '>')
            Mal("«--» dentro de un comentario", guiones);
        Avanzar(guiones + 3);
        return Paso::Sigue;
    }
    // Outside the root a CDATA section falls through to the refusal at the end.
    if (profundidad_ != 0 && empieza("<![CDATA[")) {
        if (fin - p < 9)
            return Paso::Falta;
        const char* cierre = Buscar(p + 9, fin, "]]>");
        if (cierre == nullptr)
            return Paso::Falta;
        Avanzar(cierre + 3);
        const std::string_view contenido(p + 9, static_cast<std::size_t>(cierre - p - 9));
        // An empty section gives no event, so a Texto event always carries at least one byte.
        if (!textoPedido_ || contenido.empty())
            return Paso::Sigue;
        if (contenido.find('\r') == std::string_view::npos) {
            texto_ = contenido;
        } else {
            // Line ends read as LF here too.
            propio_.clear();
            for (std::size_t i = 0; i < contenido.size(); ++i) {
                if (contenido[i] != '\r') {
                    propio_ += contenido[i];
                    continue;
                }
                propio_ += '\n';
                if (i + 1 < contenido.size() && contenido[i + 1] == '\n')
                    ++i;
            }
            texto_ = propio_;
        }
        evento_ = Evento::Texto;
        return Paso::Evento;
    }
    // Workbook parts never need a document type, and entity expansion attacks start there: it is
    // refused whole, whatever follows.
    if (profundidad_ == 0 && !raizCerrada_ && empieza("<!DOCTYPE")) {
        if (fin - p < 9)
            return Paso::Falta;
        throw Error("la parte «" + fuente_.Nombre() +
                    "» trae una declaración de tipo de documento, que un libro no usa");
    }
    Mal("declaración no admitida", p);
}

}  // namespace manifiesto::xlsx
