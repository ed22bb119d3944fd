#include "import/xlsx/hoja_xlsx.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <optional>

#include "base/error.h"
#include "base/texto.h"
#include "import/valor_celda.h"
#include "import/xlsx/busqueda_xml.h"
#include "import/xlsx/escapes_xlsx.h"
#include "import/xlsx/fecha_iso.h"
#include "import/xlsx/referencia_celda.h"

namespace manifiesto::xlsx {

namespace {

constexpr std::uint32_t kPrimeraFilaLeida = 5;
constexpr double kDias1904 = 1462;
// A capture buffer that grew past this is given back once its cell is done.
constexpr std::size_t kCapturaRetenida = std::size_t{1} << 20;

// A number as writers mostly store it, "12" or "-0.75": up to 15 digits, no exponent. Then the
// digits as an integer divided by a power of ten is one correctly rounded division, the value
// from_chars gives; nothing for anything else, which from_chars reads.
std::optional<double> DecimalComun(std::string_view v) {
    static constexpr double kPotencias[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                            1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    const char* p = v.data();
    const char* const fin = p + v.size();
    const bool negativo = p < fin && *p == '-';
    p += negativo ? 1 : 0;
    // Past 15 digits the value no longer matters: such a number is refused below. (The
    // unsigned arithmetic wraps, harmlessly, for a run of digits longer than that.)
    std::uint64_t mantisa = 0;
    const char* const enteros = p;
    for (; p < fin && static_cast<unsigned char>(*p - '0') < 10; ++p)
        mantisa = mantisa * 10 + static_cast<unsigned>(*p - '0');
    std::ptrdiff_t digitos = p - enteros;
    std::ptrdiff_t decimales = 0;
    if (p < fin && *p == '.') {
        const char* const fraccion = ++p;
        for (; p < fin && static_cast<unsigned char>(*p - '0') < 10; ++p)
            mantisa = mantisa * 10 + static_cast<unsigned>(*p - '0');
        decimales = p - fraccion;
        if (decimales == 0)
            return std::nullopt;  // "5." reads through from_chars
        digitos += decimales;
    }
    if (p != fin || digitos == 0 || digitos > 15)
        return std::nullopt;
    const double valor = static_cast<double>(mantisa) / kPotencias[decimales];
    return negativo ? -valor : valor;
}

// A shared-string index of plain digits, as writers put it; nothing for anything else, which
// from_chars reads.
std::optional<std::uint32_t> IndiceComun(std::string_view v) {
    if (v.empty() || v.size() > 9)
        return std::nullopt;
    std::uint32_t n = 0;
    for (const char c : v) {
        const auto d = static_cast<std::uint32_t>(c - '0');
        if (d > 9)
            return std::nullopt;
        n = n * 10 + d;
    }
    return n;
}

void Soltar(std::string& texto) {
    if (texto.capacity() > kCapturaRetenida)
        std::string().swap(texto);
}

}  // namespace

bool CeldaLegible(std::uint32_t fila, std::uint32_t columna) {
    return fila >= kPrimeraFilaLeida && FilaLeida::Lugar(columna) >= 0;
}

LectorHoja::LectorHoja(FuenteBytes& parte, const std::vector<bool>& estilosFecha, bool fecha1904)
    : xml_(parte), estilosFecha_(estilosFecha), fecha1904_(fecha1904) {
    pila_.reserve(16);
}

// Reads events until a row the walk reads begins (the one before it is then complete) or the
// sheet ends.
void LectorHoja::Avanzar() {
    pausa_ = false;
    while (!pausa_) {
        if (!pila_.empty() && pila_.back() == Elemento::Fila && CeldaDirecta())
            continue;
        xml_.PedirTexto(destino_ != nullptr);
        switch (xml_.Siguiente()) {
            case LectorXml::Evento::Inicio:
                Inicio();
                break;
            case LectorXml::Evento::Fin:
                Fin();
                break;
            case LectorXml::Evento::Texto:
                Agregar(xml_.Texto());
                break;
            case LectorXml::Evento::FinDocumento:
                terminado_ = true;
                return;
        }
    }
}

void LectorHoja::Inicio() {
    const std::string_view nombre = xml_.Nombre();
    const Elemento padre = pila_.empty() ? Elemento::Otro : pila_.back();
    Elemento e = Elemento::Otro;
    switch (padre) {
        case Elemento::Otro:
            if (pila_.size() == 1 && nombre == "sheetData")
                e = Elemento::Datos;
            break;
        case Elemento::Datos:
            if (nombre == "row") {
                e = Elemento::Fila;
                std::optional<std::string_view> r;
                for (const AtributoXml& a : xml_.Atributos()) {
                    if (a.nombre == "r")
                        r = a.valor;
                }
                IniciarFila(r);
            }
            break;
        case Elemento::Fila:
            if (nombre == "c") {
                e = Elemento::Celda;
                std::optional<std::string_view> r;
                std::string_view t;
                std::string_view s;
                // Unqualified attributes, as the schema has them.
                for (const AtributoXml& a : xml_.Atributos()) {
                    if (a.nombre == "r")
                        r = a.valor;
                    else if (a.nombre == "t")
                        t = a.valor;
                    else if (a.nombre == "s")
                        s = a.valor;
                }
                IniciarCelda(r, t, s);
            }
            break;
        case Elemento::Celda:
            if (nombre == "v") {
                e = Elemento::V;
                if (guardar_)
                    destino_ = &valor_;
            } else if (nombre == "is") {
                e = Elemento::Is;
                tieneIs_ = true;
            }
            break;
        case Elemento::Is:
            if (nombre == "r") {
                e = Elemento::Corrida;
                break;
            }
            [[fallthrough]];
        case Elemento::Corrida:
            if (nombre == "t") {
                e = Elemento::T;
                if (guardar_)
                    destino_ = &textoIs_;
            }
            break;
        default:
            break;
    }
    pila_.push_back(e);
}

void LectorHoja::Fin() {
    const Elemento e = pila_.back();
    pila_.pop_back();
    if (e == Elemento::V || e == Elemento::T) {
        destino_ = nullptr;
    } else if (e == Elemento::Celda) {
        if (guardar_)
            TerminarCelda(valor_);
        guardar_ = false;
    }
}

void LectorHoja::Agregar(std::string_view texto) {
    if (destino_ == nullptr)
        return;
    if (destino_->size() + texto.size() > kTextoMaximoCelda) {
        throw Error("la celda " +
                    NombreCelda(static_cast<std::int32_t>(filaCelda_),
                                static_cast<std::int32_t>(columna_)) +
                    " tiene un texto desmedido (más de 32 MiB)");
    }
    destino_->append(texto);
}

void LectorHoja::IniciarFila(std::optional<std::string_view> r) {
    if (r) {
        const auto fila = LeerNumeroFila(*r);
        if (!fila)
            throw Error("la hoja tiene un número de fila no válido («" + std::string(*r) + "»)");
        std::uint64_t digitos = 0;
        std::memcpy(&digitos, r->data(), r->size());
        EmpezarFila(*fila, digitos, r->size());
    } else {
        if (fila_ >= kUltimaFila)
            throw Error("la hoja tiene filas más allá de la 1048576");
        EmpezarFila(fila_ + 1, 0, 0);
    }
}

// The row's number and, when it was written, its reference's digits (one to seven): the
// references of the row's cells hold the same, mostly, and are compared with them whole.
void LectorHoja::EmpezarFila(std::uint32_t fila, std::uint64_t digitos, std::size_t largo) {
    fila_ = fila;
    digitosFila_ = digitos;
    largoFila_ = largo;
    columna_ = 0;
}

namespace {

// The attributes of a start tag in the plain form writers use: each after one blank, a name of
// ASCII letters, ="value" with nothing in it to replace, at most four, none twice. Ends after the
// tag's '>' (or '/>', then `vacio`); null for anything else.
template <typename F>
const char* AtributosComunes(const char* s, const char* fin, bool& vacio, F&& tomar) {
    std::string_view nombres[4];
    std::size_t cantidad = 0;
    vacio = false;
    for (;;) {
        if (s == fin)
            return nullptr;
        if (*s == '>')
            return s + 1;
        if (*s == '/') {
            if (fin - s < 2 || s[1] != '>')
                return nullptr;
            vacio = true;
            return s + 2;
        }
        if (*s != ' ')
            return nullptr;
        const char* a = ++s;
        while (s < fin && (*s | 0x20) >= 'a' && (*s | 0x20) <= 'z')
            ++s;
        if (s == a || fin - s < 2 || s[0] != '=' || s[1] != '"' || cantidad == 4)
            return nullptr;
        const std::string_view nombre(a, static_cast<std::size_t>(s - a));
        const char* v = s + 2;
        s = FinValor(v, fin, '"');
        if (s == fin || *s != '"')
            return nullptr;
        for (std::size_t i = 0; i < cantidad; ++i) {
            if (nombres[i] == nombre)
                return nullptr;  // the events will refuse it
        }
        nombres[cantidad++] = nombre;
        tomar(nombre, std::string_view(v, static_cast<std::size_t>(s - v)));
        ++s;
    }
}

// Eight bytes loaded as one word hold the first in the lowest byte on the processors this is
// built for; the packed constants, the digit counts and the row's digits rely on it.
static_assert(std::endian::native == std::endian::little);

// Up to eight bytes as one number, the first in the lowest byte, as Ocho reads them.
constexpr std::uint64_t Empacado(std::string_view bytes) {
    std::uint64_t x = 0;
    for (std::size_t i = bytes.size(); i-- > 0;)
        x = x << 8 | static_cast<unsigned char>(bytes[i]);
    return x;
}

std::uint64_t Ocho(const char* p) {
    std::uint64_t x = 0;
    std::memcpy(&x, p, 8);
    return x;
}

// How many of eight bytes (the first in the lowest) are decimal digits before the first that is
// not: 8 when all are. The per-byte subtraction may borrow, and the addition carry, only past
// the first byte that is not a digit, which is all that is asked.
int DigitosIniciales(std::uint64_t ocho) {
    const std::uint64_t valores = ocho - 0x3030303030303030u;
    const std::uint64_t otros = ((valores + 0x7676767676767676u) | valores) & 0x8080808080808080u;
    return otros == 0 ? 8 : std::countr_zero(otros) / 8;
}

// The number the first `cuantos` (1 to 7) of eight bytes write in decimal digits: the digits are
// moved up so that zeros lead, then combined in pairs, fours and eights.
std::uint32_t ValorDeDigitos(std::uint64_t ocho, int cuantos) {
    std::uint64_t v = (ocho - 0x3030303030303030u) << (8 * (8 - cuantos));
    v = (v * 10 + (v >> 8)) & 0x00FF00FF00FF00FFu;
    v = (v * 100 + (v >> 16)) & 0x0000FFFF0000FFFFu;
    v = (v * 10000 + (v >> 32)) & 0xFFFFFFFFu;
    return static_cast<std::uint32_t>(v);
}

bool Empieza(const char* s, const char* fin, std::string_view que) {
    return static_cast<std::size_t>(fin - s) >= que.size() &&
           std::memcmp(s, que.data(), que.size()) == 0;
}

}  // namespace

// The commonest constructs of a sheet, taken straight from the scanner's buffer instead of
// through events: a whole cell, <c r="D5" t="s"><v>12</v></c> and the like, and the end of a row
// with the start of the next, </row><row r="6" spans="1:15">. Names and attributes plain ASCII,
// nothing to replace, at most a <v> of plain text in a cell: well formed as they stand, they
// read as the events would give them and leave the open elements as they were. Anything else is
// left to the events.
bool LectorHoja::CeldaDirecta() {
    const std::string_view adelante = xml_.Adelante();
    const char* const p = adelante.data();
    const char* const fin = p + adelante.size();
    const char* s = p;
    while (s < fin && (*s == ' ' || *s == '\n' || *s == '\r' || *s == '\t'))
        ++s;
    bool vacio = false;
    if (Empieza(s, fin, "</row>")) {
        if (!xml_.AbiertoEs("row"))
            return false;  // the open row is written otherwise ("x:row"): the events judge
        s += 6;
        while (s < fin && (*s == ' ' || *s == '\n' || *s == '\r' || *s == '\t'))
            ++s;
        if (!Empieza(s, fin, "<row") || fin - s < 5 || (s[4] != ' ' && s[4] != '>'))
            return false;
        if (const char* const despues = FilaComun(s, fin)) {
            xml_.Saltar(static_cast<std::size_t>(despues - p));
            return true;
        }
        std::optional<std::string_view> r;
        s = AtributosComunes(s + 4, fin, vacio, [&](std::string_view nombre, std::string_view v) {
            if (nombre == "r")
                r = v;
        });
        if (s == nullptr || vacio)
            return false;
        IniciarFila(r);
        xml_.Saltar(static_cast<std::size_t>(s - p));
        return true;
    }
    if (fin - s < 4 || s[0] != '<' || s[1] != 'c')
        return false;
    // Cells follow one another with nothing between them: a run of them is read here, up to
    // the first that starts a new row.
    // The bytes ahead stay as they are until Saltar: the run is read from them in one go.
    if (const char* despues = CeldaComun(s, fin)) {
        while (!pausa_ && fin - despues >= 2 && despues[0] == '<' && despues[1] == 'c') {
            const char* const siguiente = CeldaComun(despues, fin);
            if (siguiente == nullptr)
                break;
            despues = siguiente;
        }
        xml_.Saltar(static_cast<std::size_t>(despues - p));
        return true;
    }
    std::optional<std::string_view> r;
    std::string_view t;
    std::string_view estilo;
    s = AtributosComunes(s + 2, fin, vacio, [&](std::string_view nombre, std::string_view v) {
        if (nombre.size() != 1)
            return;
        if (nombre[0] == 'r')
            r = v;
        else if (nombre[0] == 't')
            t = v;
        else if (nombre[0] == 's')
            estilo = v;
    });
    if (s == nullptr)
        return false;
    std::string_view texto;
    if (!vacio) {
        if (Empieza(s, fin, "<v>")) {
            const char* v = s + 3;
            s = FinTexto(v, fin);
            if (!Empieza(s, fin, "</v>"))
                return false;
            texto = std::string_view(v, static_cast<std::size_t>(s - v));
            s += 4;
        }
        if (!Empieza(s, fin, "</c>"))
            return false;
        s += 4;
    }
    IniciarCelda(r, t, estilo);
    if (guardar_) {
        if (tipo_ == TipoCelda::Formula || tipo_ == TipoCelda::EnLinea) {
            valor_.assign(texto);
            TerminarCelda(valor_);
        } else {
            TerminarCelda(texto);
        }
        guardar_ = false;
    }
    xml_.Saltar(static_cast<std::size_t>(s - p));
    return true;
}

// The start of a row as most writers put it, <row r="6"> or <row r="6" spans="1:15">: read
// as IniciarFila has it; null, with nothing done, for anything else.
const char* LectorHoja::FilaComun(const char* s, const char* fin) {
    constexpr std::uint64_t kInicio = Empacado("<row r=\"");
    constexpr std::uint64_t kSpans = Empacado(" spans=\"");
    if (fin - s < 64 || Ocho(s) != kInicio)
        return nullptr;
    const char* const digitos = s + 8;
    const char* q = digitos;
    std::uint32_t fila = 0;
    q = LeerDigitosFila(q, fin, fila);
    if (q == digitos || *q != '"' || fila == 0 || fila > kUltimaFila)
        return nullptr;
    const auto largo = static_cast<std::size_t>(q - digitos);
    ++q;
    if (Ocho(q) == kSpans) {
        const char* const v = q + 8;
        q = v;
        while (q - v < 24 && (static_cast<unsigned char>(*q - '0') < 10 || *q == ':'))
            ++q;
        if (*q != '"')
            return nullptr;
        ++q;
    }
    if (*q != '>')
        return nullptr;
    // The digits taken in one load (the buffer's slack allows it).
    EmpezarFila(fila, Ocho(digitos) & ((std::uint64_t{1} << (8 * largo)) - 1), largo);
    return q + 1;
}

// The cell as nearly every writer puts it, <c r="D5" s="3" t="s"><v>12</v></c>: attributes of
// one letter among r, s and t, each once, in any order; the reference in letters and digits
// (three letters, seven digits at most), the style in digits (nine at most), the type none, "n"
// or "s"; the value plain text, or no value at all. It reads as IniciarCelda and TerminarCelda
// would have it, with nothing parsed twice. Null, with nothing done, for anything else (the
// general path reads it then); otherwise where the cell ends.
//
// The tag is read without looking for the end of the bytes at every step: a tag of this form
// takes at most kEtiquetaComun bytes, and fewer bytes left go to the general path.
const char* LectorHoja::CeldaComun(const char* s, const char* fin) {
    constexpr std::ptrdiff_t kEtiquetaComun = 2 + 3 * (4 + 9 + 1) + 1;
    constexpr std::uint64_t kTipoCompartida = Empacado("\" t=\"s\">");
    constexpr std::uint64_t kInicioReferencia = Empacado("<c r=\"");
    constexpr std::uint64_t kFinValor = Empacado("</v></c>");
    if (fin - s < kEtiquetaComun + 8)
        return nullptr;
    const char* q = s + 2;
    std::uint32_t fila = 0;
    std::uint32_t columna = 0;
    std::uint32_t estilo = 0;
    TipoCelda tipo = TipoCelda::Numero;
    unsigned vistos = 0;
    bool vacio = false;
    // Commonest of all: <c r=" and a column of one letter, the row's own digits, then the type of
    // a shared string or none, and the tag's end.
    if (largoFila_ != 0 && (Ocho(s) & 0xFFFFFFFFFFFFu) == kInicioReferencia &&
        LeerLetrasColumna(s + 6, s + 7, columna) == s + 7 &&
        (Ocho(s + 7) & ((std::uint64_t{1} << (8 * largoFila_)) - 1)) == digitosFila_) {
        const char* const t = s + 7 + largoFila_;
        if (Ocho(t) == kTipoCompartida) {
            tipo = TipoCelda::Compartida;
            q = t + 8;
            vistos = 5;
        } else if (t[0] == '"' && t[1] == '>') {
            q = t + 2;
            vistos = 1;
        }
        if (vistos != 0)
            fila = fila_;
    }
    if (vistos == 0) {
        columna = 0;
        for (;;) {
            if (*q == '>') {
                ++q;
                break;
            }
            if (*q == '/') {
                if (q[1] != '>')
                    return nullptr;
                q += 2;
                vacio = true;
                break;
            }
            if (q[0] != ' ' || q[2] != '=' || q[3] != '"')
                return nullptr;
            const char nombre = q[1];
            q += 4;
            const char* const v = q;
            if (nombre == 'r' && (vistos & 1) == 0) {
                vistos |= 1;
                q = LeerLetrasColumna(q, fin, columna);
                const char* const d = q;
                std::uint64_t ocho = 0;
                std::memcpy(&ocho, q, 8);
                const std::uint64_t mascara = (std::uint64_t{1} << (8 * largoFila_)) - 1;
                if (largoFila_ != 0 && (ocho & mascara) == digitosFila_ && q[largoFila_] == '"') {
                    // The digits of the row's own reference, read when the row began.
                    fila = fila_;
                    q += largoFila_;
                } else {
                    q = LeerDigitosFila(q, fin, fila);
                }
                if (d == v || q == d || columna > kUltimaColumna || fila == 0 || fila > kUltimaFila)
                    return nullptr;
                // Most writers put the type of a shared string next and end the tag.
                std::memcpy(&ocho, q, 8);
                if (vistos == 1 && ocho == kTipoCompartida) {
                    tipo = TipoCelda::Compartida;
                    vistos |= 4;
                    q += 8;
                    break;
                }
            } else if (nombre == 's' && (vistos & 2) == 0) {
                vistos |= 2;
                while (q - v < 9 && static_cast<unsigned char>(*q - '0') < 10)
                    estilo = estilo * 10 + static_cast<std::uint32_t>(*q++ - '0');
                if (q == v)
                    return nullptr;
            } else if (nombre == 't' && (vistos & 4) == 0) {
                vistos |= 4;
                if (*q == 's')
                    tipo = TipoCelda::Compartida;
                else if (*q != 'n')
                    return nullptr;
                ++q;
            } else {
                return nullptr;
            }
            if (*q != '"')
                return nullptr;
            ++q;
        }
    }
    if ((vistos & 1) == 0)
        return nullptr;
    std::string_view valor;
    std::optional<std::uint32_t> indice;
    if (!vacio && tipo == TipoCelda::Compartida && q[0] == '<' && q[1] == 'v' && q[2] == '>') {
        // The index in digits, and the ends of the value and the cell in one compare.
        const char* d = q + 3;
        std::uint32_t n = 0;
        if (const int cuantos = DigitosIniciales(Ocho(d)); cuantos > 0 && cuantos < 8) {
            n = ValorDeDigitos(Ocho(d), cuantos);
            d += cuantos;
        } else {
            while (d - q < 12 && static_cast<unsigned char>(*d - '0') < 10)
                n = n * 10 + static_cast<std::uint32_t>(*d++ - '0');
        }
        if (d > q + 3 && fin - d >= 8 && Ocho(d) == kFinValor) {
            indice = n;
            q = d + 8;
            vacio = true;
        }
    }
    if (!vacio) {
        if (q[0] == '<' && q[1] == 'v' && q[2] == '>') {
            const char* const v = q + 3;
            q = FinTexto(v, fin);
            if (!Empieza(q, fin, "</v>"))
                return nullptr;
            valor = std::string_view(v, static_cast<std::size_t>(q - v));
            q += 4;
        }
        if (!Empieza(q, fin, "</c>"))
            return nullptr;
        q += 4;
    }
    columna_ = columna;
    filaCelda_ = fila;
    guardar_ = false;
    if (!CeldaLegible(fila, columna))
        return q;
    lugar_ = static_cast<std::size_t>(FilaLeida::Lugar(columna));
    if (filas_.Entrar(fila))
        pausa_ = true;
    tipo_ = tipo;
    estilo_ = estilo;
    tieneIs_ = false;
    CeldaLeida& celda = filas_.Celda(lugar_);
    if (tipo == TipoCelda::Compartida) {
        if (!indice)
            indice = IndiceComun(valor);
        if (indice) {
            celda.tipo = CeldaLeida::Tipo::Compartida;
            celda.indice = *indice;
            return q;
        }
    } else if (const auto numero = DecimalComun(valor)) {
        const bool fecha = EsFecha();
        celda.tipo = fecha ? CeldaLeida::Tipo::Fecha : CeldaLeida::Tipo::Numero;
        celda.numero = fecha && fecha1904_ ? *numero + kDias1904 : *numero;
        return q;
    }
    TerminarCelda(valor);
    return q;
}

void LectorHoja::IniciarCelda(std::optional<std::string_view> r, std::string_view t,
                              std::string_view s) {
    std::uint32_t fila = fila_;
    if (r) {
        const auto ref = LeerReferencia(*r);
        if (!ref) {
            throw Error("la hoja tiene una referencia de celda fuera de A1:XFD1048576 («" +
                        std::string(*r) + "»)");
        }
        fila = ref->fila;
        columna_ = ref->columna;
    } else {
        if (fila == 0 || columna_ >= kUltimaColumna)
            throw Error("la hoja tiene una celda fuera de A1:XFD1048576");
        ++columna_;
    }
    filaCelda_ = fila;
    guardar_ = CeldaLegible(fila, columna_);
    if (!guardar_)
        return;
    lugar_ = static_cast<std::size_t>(FilaLeida::Lugar(columna_));
    if (filas_.Entrar(fila))
        pausa_ = true;
    if (t.empty()) {
        tipo_ = TipoCelda::Numero;
    } else if (t == "s") {
        tipo_ = TipoCelda::Compartida;
    } else if (t == "n") {
        tipo_ = TipoCelda::Numero;
    } else if (t == "str") {
        tipo_ = TipoCelda::Formula;
    } else if (t == "inlineStr") {
        tipo_ = TipoCelda::EnLinea;
    } else if (t == "b") {
        tipo_ = TipoCelda::Booleano;
    } else if (t == "e") {
        tipo_ = TipoCelda::Error;
    } else if (t == "d") {
        tipo_ = TipoCelda::Fecha;
    } else {
        tipo_ = TipoCelda::Desconocido;
        tipoEscrito_ = t;
    }
    estilo_ = 0;
    if (!s.empty())
        std::from_chars(s.data(), s.data() + s.size(), estilo_);
    valor_.clear();
    textoIs_.clear();
    tieneIs_ = false;
}

void LectorHoja::Invalida(CeldaLeida& celda, std::string motivo) const {
    celda.tipo = CeldaLeida::Tipo::Invalida;
    celda.texto =
        "la celda " +
        NombreCelda(static_cast<std::int32_t>(filaCelda_), static_cast<std::int32_t>(columna_)) +
        " " + motivo;
}

void LectorHoja::ValorInvalido(CeldaLeida& celda, std::string_view valor) const {
    Invalida(celda, "tiene un valor no válido («" + std::string(valor.substr(0, 40)) + "»)");
}

// What the cell just closed holds goes into its place in the row; a cell with no value leaves
// the place as it was (of two cells at one place the last one with a value counts). A value the
// format does not allow makes the cell fail when the walk reads it.
void LectorHoja::TerminarCelda(std::string_view valor) {
    CeldaLeida& celda = filas_.Celda(lugar_);
    switch (tipo_) {
        case TipoCelda::Numero: {
            const std::string_view v = Recortada(valor);
            if (v.empty())
                return;  // a formula with no cached value
            double numero = 0;
            if (const auto comun = DecimalComun(v)) {
                numero = *comun;
            } else {
                const auto [fin, ec] = std::from_chars(v.data(), v.data() + v.size(), numero);
                if (ec != std::errc() || fin != v.data() + v.size() || !std::isfinite(numero)) {
                    ValorInvalido(celda, v);
                    return;
                }
            }
            celda.tipo = EsFecha() ? CeldaLeida::Tipo::Fecha : CeldaLeida::Tipo::Numero;
            celda.numero = EsFecha() && fecha1904_ ? numero + kDias1904 : numero;
            return;
        }
        case TipoCelda::Compartida: {
            const std::string_view v = Recortada(valor);
            if (v.empty())
                return;
            std::optional<std::uint32_t> indice = IndiceComun(v);
            if (!indice) {
                std::uint32_t n = 0;
                const auto [fin, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
                if (ec != std::errc() || fin != v.data() + v.size()) {
                    ValorInvalido(celda, v);
                    return;
                }
                indice = n;
            }
            celda.tipo = CeldaLeida::Tipo::Compartida;
            celda.indice = *indice;
            return;
        }
        case TipoCelda::Formula:
        case TipoCelda::EnLinea: {
            std::string& texto = tieneIs_ ? textoIs_ : valor_;
            DecodificarEscapes(texto);
            if (texto.empty())
                return;
            // Text is cut at a first NUL: what the automation string would hold.
            if (const auto nul = texto.find('\0'); nul != std::string::npos)
                texto.resize(nul);
            const std::size_t antes = filas_.Curso().BytesDeTexto() - celda.texto.size();
            if (antes + texto.size() > kTextoMaximoFila) {
                throw Error("la fila " + std::to_string(filaCelda_) +
                            " tiene un texto desmedido (más de 32 MiB)");
            }
            celda.tipo = CeldaLeida::Tipo::Texto;
            celda.texto.swap(texto);
            Soltar(valor_);
            Soltar(textoIs_);
            return;
        }
        case TipoCelda::Booleano: {
            const std::string_view v = Recortada(valor);
            if (v.empty())
                return;
            celda.tipo = CeldaLeida::Tipo::Booleano;
            celda.numero = v == "0" || v == "false" ? 0 : 1;
            return;
        }
        case TipoCelda::Error:
            celda.tipo = CeldaLeida::Tipo::Error;
            return;
        case TipoCelda::Fecha: {
            const std::string_view v = Recortada(valor);
            if (v.empty())
                return;
            const auto serial = SerialDeFechaIso(v);
            if (!serial) {
                ValorInvalido(celda, v);
                return;
            }
            // Stored as the number it stands for; the cell's format says whether it shows as a
            // date, as for any other number.
            if (EsFecha()) {
                celda.tipo = CeldaLeida::Tipo::Fecha;
                celda.numero = *serial;
            } else {
                celda.tipo = CeldaLeida::Tipo::Numero;
                celda.numero = fecha1904_ ? *serial - kDias1904 : *serial;
            }
            return;
        }
        case TipoCelda::Desconocido:
            Invalida(celda, "tiene un tipo desconocido («" + tipoEscrito_ + "»)");
            return;
    }
}

}  // namespace manifiesto::xlsx
