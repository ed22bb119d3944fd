#include "import/xls/hoja_biff.h"

#include <cmath>
#include <cstring>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/error.h"
#include "import/formato_fecha.h"
#include "import/mensaje_libro.h"
#include "import/xls/bytes_le.h"
#include "import/xls/cursor_biff.h"
#include "import/xls/pagina_codigos_xls.h"

namespace manifiesto::xls {

namespace {

// Record types.
constexpr std::uint16_t kBof = 0x0809;
constexpr std::uint16_t kEof = 0x000A;
constexpr std::uint16_t kContinue = 0x003C;
constexpr std::uint16_t kFilepass = 0x002F;
constexpr std::uint16_t kCodepage = 0x0042;
constexpr std::uint16_t kDatemode = 0x0022;
constexpr std::uint16_t kFormat = 0x041E;
constexpr std::uint16_t kXf = 0x00E0;
constexpr std::uint16_t kBoundsheet = 0x0085;
constexpr std::uint16_t kSst = 0x00FC;
constexpr std::uint16_t kWsbool = 0x0081;
constexpr std::uint16_t kLabelsst = 0x00FD;
constexpr std::uint16_t kLabel = 0x0204;
constexpr std::uint16_t kRstring = 0x00D6;
constexpr std::uint16_t kNumber = 0x0203;
constexpr std::uint16_t kRk = 0x027E;
constexpr std::uint16_t kMulrk = 0x00BD;
constexpr std::uint16_t kBoolerr = 0x0205;
constexpr std::uint16_t kFormula = 0x0006;
constexpr std::uint16_t kString = 0x0207;

// BOF substream types.
constexpr std::uint16_t kGlobales = 0x0005;
constexpr std::uint16_t kHojaCalculo = 0x0010;
// BOUNDSHEET sheet type of a worksheet (or dialog sheet).
constexpr std::uint8_t kTipoHoja = 0;
constexpr std::uint8_t kMarcaDialogo = 0x10;

[[noreturn]] void Malformado(const std::string& motivo) {
    throw Error(motivo);
}

struct Registro {
    std::uint16_t tipo = 0;
    std::string_view datos;
};

// The records of the stream one after another, each checked to lie inside the stream.
class Registros {
  public:
    Registros(std::string_view flujo, std::size_t desde) : flujo_(flujo), pos_(desde) {}

    bool Leer(Registro& r) {
        if (pos_ >= flujo_.size())
            return false;
        if (flujo_.size() - pos_ < 4)
            Malformado("un registro sobrepasa el final del libro");
        const std::uint16_t tipo = U16(flujo_, pos_);
        const std::uint16_t largo = U16(flujo_, pos_ + 2);
        if (flujo_.size() - pos_ - 4 < largo)
            Malformado("un registro sobrepasa el final del libro");
        r.tipo = tipo;
        r.datos = flujo_.substr(pos_ + 4, largo);
        pos_ += 4 + static_cast<std::size_t>(largo);
        return true;
    }

    // The record's data followed by the CONTINUE records right after it, which are consumed.
    CursorBiff ConContinuaciones(std::string_view datos) {
        std::vector<std::string_view> segmentos{datos};
        Registro r;
        while (flujo_.size() - pos_ >= 4 && U16(flujo_, pos_) == kContinue && Leer(r)) {
            segmentos.push_back(r.datos);
        }
        return CursorBiff(std::move(segmentos));
    }

  private:
    std::string_view flujo_;
    std::size_t pos_;
};

struct Hoja {
    std::uint32_t posicion;
    std::uint8_t tipo;
};

struct Globales {
    bool biff8 = true;
    bool fecha1904 = false;
    int pagina = 1252;
    std::vector<std::string> textos;
    std::vector<bool> xfEsFecha;
    std::vector<Hoja> hojas;
};

std::string CortarEnNul(std::string texto) {
    const std::size_t nul = texto.find('\0');
    if (nul != std::string::npos)
        texto.erase(nul);
    return texto;
}

void Exigir(const Registro& r, std::size_t largo) {
    if (r.datos.size() < largo)
        Malformado("un registro del libro está incompleto");
}

// The BOF at the start of a substream: its BIFF version (true for BIFF8) and substream type.
std::pair<bool, std::uint16_t> LeerBof(Registros& registros) {
    Registro r;
    if (!registros.Leer(r))
        Malformado("el libro está vacío");
    if (r.tipo == 0x0009 || r.tipo == 0x0209 || r.tipo == 0x0409) {
        Malformado("el libro tiene un formato anterior a Excel 5, que no se admite");
    }
    if (r.tipo != kBof)
        Malformado("no es un libro de Excel válido");
    Exigir(r, 4);
    return {U16(r.datos, 0) != 0x0500, U16(r.datos, 2)};
}

Globales LeerGlobales(std::string_view flujo) {
    Globales g;
    Registros registros(flujo, 0);
    const auto [biff8, tipo] = LeerBof(registros);
    if (tipo != kGlobales)
        Malformado("no es un libro de Excel válido");
    g.biff8 = biff8;
    std::vector<std::uint16_t> formatosXf;
    std::unordered_map<std::uint16_t, std::string> codigos;

    Registro r;
    for (;;) {
        if (!registros.Leer(r))
            Malformado("el libro está incompleto");
        switch (r.tipo) {
            case kEof:
                break;
            case kFilepass:
                Malformado(std::string(kMotivoContrasena));
            case kCodepage:
                Exigir(r, 2);
                g.pagina = U16(r.datos, 0);
                if (!g.biff8 && g.pagina != 65001 && PaginaUnByte(g.pagina) == nullptr) {
                    Malformado("el libro usa la página de códigos " + std::to_string(g.pagina) +
                               ", que no se admite");
                }
                continue;
            case kDatemode:
                Exigir(r, 2);
                g.fecha1904 = U16(r.datos, 0) == 1;
                continue;
            case kFormat: {
                Exigir(r, 2);
                const std::uint16_t id = U16(r.datos, 0);
                CursorBiff cursor = registros.ConContinuaciones(r.datos.substr(2));
                codigos[id] =
                    g.biff8 ? cursor.TextoUnicode16() : cursor.TextoPagina(cursor.Byte(), g.pagina);
                continue;
            }
            case kXf:
                Exigir(r, 4);
                formatosXf.push_back(U16(r.datos, 2));
                continue;
            case kBoundsheet:
                Exigir(r, 6);
                g.hojas.push_back({U32(r.datos, 0), static_cast<std::uint8_t>(r.datos[5])});
                continue;
            case kSst: {
                if (!g.biff8)
                    continue;
                CursorBiff cursor = registros.ConContinuaciones(r.datos);
                cursor.U32();
                const std::uint32_t unicos = cursor.U32();
                // The declared count only bounds the loop; the bytes present decide.
                for (std::uint32_t i = 0; i < unicos && !cursor.Fin(); ++i) {
                    g.textos.push_back(CortarEnNul(cursor.TextoUnicode16()));
                }
                continue;
            }
            default:
                continue;
        }
        break;
    }

    g.xfEsFecha.reserve(formatosXf.size());
    for (const std::uint16_t id : formatosXf) {
        const auto codigo = codigos.find(id);
        g.xfEsFecha.push_back(EsFormatoFecha(
            id, codigo == codigos.end() ? std::nullopt
                                        : std::optional<std::string_view>(codigo->second)));
    }
    return g;
}

double DesdeRk(std::uint32_t rk) {
    double valor;
    if (rk & 0x02) {
        valor = static_cast<double>(static_cast<std::int32_t>(rk) >> 2);
    } else {
        const std::uint64_t bits = static_cast<std::uint64_t>(rk & 0xFFFFFFFCu) << 32;
        std::memcpy(&valor, &bits, sizeof valor);
    }
    return (rk & 0x01) ? valor / 100 : valor;
}

std::string TextoError(std::uint8_t codigo) {
    switch (codigo) {
        case 0x00:
            return "#NULL!";
        case 0x07:
            return "#DIV/0!";
        case 0x0F:
            return "#VALUE!";
        case 0x17:
            return "#REF!";
        case 0x1D:
            return "#NAME?";
        case 0x24:
            return "#NUM!";
        case 0x2A:
            return "#N/A";
        case 0x2B:
            return "#GETTING_DATA";
        default:
            return "#ERROR " + std::to_string(codigo) + "!";
    }
}

class LectorHoja {
  public:
    LectorHoja(std::string_view flujo, const Globales& g)
        : flujo_(flujo), g_(g), celdas_(g.textos.size()) {}

    // The sheet's cells, or nothing when the substream turns out to be no worksheet.
    std::optional<CeldasHoja> Leer(std::uint32_t posicion) {
        if (posicion >= flujo_.size())
            Malformado("una hoja está fuera del libro");
        Registros registros(flujo_, posicion);
        if (LeerBof(registros).second != kHojaCalculo)
            return std::nullopt;
        int profundidad = 1;
        bool dialogo = false;
        Registro r;
        while (profundidad > 0) {
            if (!registros.Leer(r))
                Malformado("el libro está incompleto: la hoja no termina");
            if (r.tipo == kBof) {
                ++profundidad;  // an embedded chart, skipped whole
            } else if (r.tipo == kEof) {
                --profundidad;
            } else if (profundidad == 1) {
                if (r.tipo == kWsbool && !r.datos.empty() &&
                    (static_cast<std::uint8_t>(r.datos[0]) & kMarcaDialogo)) {
                    dialogo = true;
                }
                Celda(r, registros);
            }
        }
        if (dialogo)
            return std::nullopt;
        return std::move(celdas_);
    }

  private:
    void PonerNumero(std::uint16_t fila, std::uint16_t columna, std::uint16_t xf, double n) {
        if (!std::isfinite(n))
            Malformado("una celda tiene un número no válido");
        ValorCelda v;
        if (xf < g_.xfEsFecha.size() && g_.xfEsFecha[xf]) {
            v.tipo = ValorCelda::Tipo::Fecha;
            v.numero = g_.fecha1904 ? n + 1462 : n;
        } else {
            v.tipo = ValorCelda::Tipo::Numero;
            v.numero = n;
        }
        Poner(fila, columna, std::move(v));
    }

    void PonerTexto(std::uint16_t fila, std::uint16_t columna, std::string texto) {
        ValorCelda v;
        v.tipo = ValorCelda::Tipo::Texto;
        v.texto = CortarEnNul(std::move(texto));
        Poner(fila, columna, std::move(v));
    }

    void Poner(std::uint16_t fila, std::uint16_t columna, const ValorCelda& v) {
        celdas_.Poner(static_cast<std::uint32_t>(fila) + 1, static_cast<std::uint32_t>(columna) + 1,
                      v);
    }

    std::string TextoCelda(CursorBiff& cursor) {
        const std::uint16_t caracteres = cursor.U16();
        return g_.biff8 ? cursor.TextoUnicode(caracteres)
                        : cursor.TextoPagina(caracteres, g_.pagina);
    }

    void Celda(const Registro& r, Registros& registros) {
        const std::string_view d = r.datos;
        switch (r.tipo) {
            case kLabelsst: {
                Exigir(r, 10);
                const std::uint32_t indice = U32(d, 6);
                if (indice >= g_.textos.size()) {
                    Malformado("una celda remite a un texto compartido que no existe");
                }
                celdas_.PonerTexto(static_cast<std::uint32_t>(U16(d, 0)) + 1,
                                   static_cast<std::uint32_t>(U16(d, 2)) + 1, indice);
                break;
            }
            case kLabel:
            case kRstring: {
                Exigir(r, 6);
                CursorBiff cursor = registros.ConContinuaciones(d.substr(6));
                PonerTexto(U16(d, 0), U16(d, 2), TextoCelda(cursor));
                break;
            }
            case kNumber:
                Exigir(r, 14);
                PonerNumero(U16(d, 0), U16(d, 2), U16(d, 4), Doble(d, 6));
                break;
            case kRk:
                Exigir(r, 10);
                PonerNumero(U16(d, 0), U16(d, 2), U16(d, 4), DesdeRk(U32(d, 6)));
                break;
            case kMulrk: {
                Exigir(r, 12);
                if ((d.size() - 6) % 6 != 0)
                    Malformado("un registro del libro está incompleto");
                const std::size_t n = (d.size() - 6) / 6;
                for (std::size_t i = 0; i < n; ++i) {
                    PonerNumero(U16(d, 0), static_cast<std::uint16_t>(U16(d, 2) + i),
                                U16(d, 4 + 6 * i), DesdeRk(U32(d, 6 + 6 * i)));
                }
                break;
            }
            case kBoolerr: {
                Exigir(r, 8);
                ValorCelda v;
                if (d[7] != 0) {
                    v.tipo = ValorCelda::Tipo::Error;
                    v.texto = TextoError(static_cast<std::uint8_t>(d[6]));
                } else {
                    v.tipo = ValorCelda::Tipo::Booleano;
                    v.numero = d[6] != 0 ? 1 : 0;
                }
                Poner(U16(d, 0), U16(d, 2), std::move(v));
                break;
            }
            case kFormula:
                Exigir(r, 20);
                Formula(d);
                break;
            case kString:
                if (pendiente_) {
                    CursorBiff cursor = registros.ConContinuaciones(d);
                    PonerTexto(pendiente_->first, pendiente_->second, TextoCelda(cursor));
                    pendiente_.reset();
                }
                break;
            default:
                break;
        }
    }

    // A formula's cached result: a number unless the last two of its eight bytes are FFFF;
    // then the first byte says a string (in the STRING record that follows), a boolean, an
    // error or nothing.
    void Formula(std::string_view d) {
        const std::uint16_t fila = U16(d, 0);
        const std::uint16_t columna = U16(d, 2);
        pendiente_.reset();
        if (U16(d, 12) != 0xFFFF) {
            PonerNumero(fila, columna, U16(d, 4), Doble(d, 6));
            return;
        }
        ValorCelda v;
        switch (static_cast<std::uint8_t>(d[6])) {
            case 0:
                // Empty text until the STRING record brings the result.
                v.tipo = ValorCelda::Tipo::Texto;
                pendiente_.emplace(fila, columna);
                break;
            case 1:
                v.tipo = ValorCelda::Tipo::Booleano;
                v.numero = d[8] != 0 ? 1 : 0;
                break;
            case 2:
                v.tipo = ValorCelda::Tipo::Error;
                v.texto = TextoError(static_cast<std::uint8_t>(d[8]));
                break;
            default:
                break;
        }
        Poner(fila, columna, std::move(v));
    }

    std::string_view flujo_;
    const Globales& g_;
    CeldasHoja celdas_;
    std::optional<std::pair<std::uint16_t, std::uint16_t>> pendiente_;
};

}  // namespace

namespace {

// Where each kept column sits among a row's nine cells; -1 for the others.
constexpr int kSinLugar = -1;
constexpr int kLugares[16] = {kSinLugar, 0, kSinLugar, kSinLugar, 1, kSinLugar, 2, kSinLugar,
                              kSinLugar, 3, kSinLugar, 4,         5, 6,         7, 8};
constexpr std::size_t kPorFila = 9;
// BIFF8 rows are 16-bit: nothing past them can make the table grow.
constexpr std::uint32_t kFilasMaximas = 1u << 16;

int LugarDe(std::int64_t columna) {
    return (columna >= 1 && columna < 16) ? kLugares[columna] : kSinLugar;
}

}  // namespace

bool CeldasHoja::ColumnaLeida(std::uint32_t columna) {
    return LugarDe(columna) != kSinLugar;
}

CeldasHoja::Celda* CeldasHoja::Lugar(std::uint32_t fila, std::uint32_t columna) {
    const int lugar = LugarDe(columna);
    if (lugar == kSinLugar || fila < 1 || fila > kFilasMaximas)
        return nullptr;
    const std::size_t indice = (fila - 1) * kPorFila + static_cast<std::size_t>(lugar);
    if (indice >= celdas_.size())
        celdas_.resize(fila * kPorFila);
    return &celdas_[indice];
}

const CeldasHoja::Celda* CeldasHoja::Buscar(std::int64_t fila, std::int64_t columna) const {
    const int lugar = LugarDe(columna);
    if (lugar == kSinLugar || fila < 1)
        return nullptr;
    const auto indice =
        static_cast<std::uint64_t>(fila - 1) * kPorFila + static_cast<std::uint64_t>(lugar);
    if (indice >= celdas_.size() || !celdas_[indice].existe)
        return nullptr;
    return &celdas_[indice];
}

std::uint32_t CeldasHoja::AgregarTexto(std::string texto) {
    textos_.push_back(std::move(texto));
    return static_cast<std::uint32_t>(compartidos_ + textos_.size() - 1);
}

void CeldasHoja::PonerCompartidos(std::vector<std::string> compartidos) {
    compartidos.insert(compartidos.end(), std::make_move_iterator(textos_.begin()),
                       std::make_move_iterator(textos_.end()));
    textos_ = std::move(compartidos);
    compartidos_ = 0;
}

void CeldasHoja::PonerTexto(std::uint32_t fila, std::uint32_t columna, std::uint32_t indice) {
    if (Celda* c = Lugar(fila, columna)) {
        *c = Celda{0, indice, ValorCelda::Tipo::Texto, true};
    }
}

void CeldasHoja::Poner(std::uint32_t fila, std::uint32_t columna, const ValorCelda& valor) {
    if (Celda* c = Lugar(fila, columna)) {
        std::uint32_t texto = 0;
        if (valor.tipo == ValorCelda::Tipo::Texto || valor.tipo == ValorCelda::Tipo::Error) {
            texto = AgregarTexto(valor.texto);
        }
        *c = Celda{valor.numero, texto, valor.tipo, true};
    }
}

ValorCelda CeldasHoja::Valor(std::int64_t fila, std::int64_t columna) const {
    const Celda* c = Buscar(fila, columna);
    if (c == nullptr)
        return {};
    ValorCelda v;
    v.tipo = c->tipo;
    v.numero = c->numero;
    if ((c->tipo == ValorCelda::Tipo::Texto || c->tipo == ValorCelda::Tipo::Error) &&
        c->texto < textos_.size()) {
        v.texto = textos_[c->texto];
    }
    return v;
}

bool CeldasHoja::Existe(std::int64_t fila, std::int64_t columna) const {
    return Buscar(fila, columna) != nullptr;
}

std::size_t CeldasHoja::Cantidad() const {
    std::size_t n = 0;
    for (const Celda& c : celdas_)
        n += c.existe ? 1 : 0;
    return n;
}

CeldasHoja LeerPrimeraHoja(std::string_view flujo) {
    Globales g = LeerGlobales(flujo);
    for (const Hoja& hoja : g.hojas) {
        if (hoja.tipo != kTipoHoja)
            continue;
        LectorHoja lector(flujo, g);
        if (auto celdas = lector.Leer(hoja.posicion)) {
            celdas->PonerCompartidos(std::move(g.textos));
            return std::move(*celdas);
        }
    }
    Malformado("el libro no tiene ninguna hoja de cálculo");
}

}  // namespace manifiesto::xls
