#include "import/xls/hoja_biff.h"

#include <cmath>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/error.h"
#include "import/formato_fecha.h"
#include "import/mensaje_libro.h"
#include "import/xls/bytes_le.h"
#include "import/xls/pagina_codigos_xls.h"

namespace manifiesto::xls {

namespace {

// Record types.
constexpr std::uint16_t kBof = 0x0809;
constexpr std::uint16_t kEof = 0x000A;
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
constexpr std::uint16_t kRow = 0x0208;
constexpr std::uint16_t kDimensions = 0x0200;

// BOF substream types.
constexpr std::uint16_t kGlobales = 0x0005;
constexpr std::uint16_t kHojaCalculo = 0x0010;
// BOUNDSHEET sheet type of a worksheet (or dialog sheet).
constexpr std::uint8_t kTipoHoja = 0;
constexpr std::uint8_t kMarcaDialogo = 0x10;

// What the globals may hold: cells address 16-bit formats, Excel writes some hundreds; sheets and
// format codes are few in any workbook. Past these a stream is hostile.
constexpr std::size_t kFormatosCelda = std::size_t{1} << 16;
constexpr std::size_t kHojasMaximas = std::size_t{1} << 16;
constexpr std::size_t kTextoDeFormatos = std::size_t{16} << 20;

[[noreturn]] void Malformado(const std::string& motivo) {
    throw Error(motivo);
}

void Exigir(const Registro& r, std::size_t largo) {
    if (r.datos.size() < largo)
        Malformado("un registro del libro está incompleto");
}

bool EsCelda(std::uint16_t tipo) {
    switch (tipo) {
        case kLabelsst:
        case kLabel:
        case kRstring:
        case kNumber:
        case kRk:
        case kMulrk:
        case kBoolerr:
        case kFormula:
        case kRow:
        case kDimensions:
            return true;
        default:
            return false;
    }
}

std::string CortarEnNul(std::string texto) {
    const std::size_t nul = texto.find('\0');
    if (nul != std::string::npos)
        texto.erase(nul);
    return texto;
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

// The BOF at the start of a substream: its BIFF version (true for BIFF8) and substream type.
std::pair<bool, std::uint16_t> LeerBof(RegistrosBiff& registros) {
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

}  // namespace

LectorHojaBiff::LectorHojaBiff(FlujoBytes& flujo, TablaTextos& compartidos, MedidorLectura* medidor)
    : registros_(flujo, medidor), tamano_(flujo.Tamano()) {
    LeerGlobales(compartidos);
    for (const Hoja& hoja : hojas_) {
        if (hoja.tipo == kTipoHoja && EsHojaDeCalculo(hoja.posicion)) {
            nombre_ = hoja.nombre;
            Empezar();
            return;
        }
    }
    Malformado("el libro no tiene ninguna hoja de cálculo");
}

void LectorHojaBiff::LeerGlobales(TablaTextos& compartidos) {
    registros_.Ir(0);
    const auto [biff8, tipo] = LeerBof(registros_);
    if (tipo != kGlobales)
        Malformado("no es un libro de Excel válido");
    biff8_ = biff8;
    std::vector<std::uint16_t> formatosXf;
    std::unordered_map<std::uint16_t, std::string> codigos;
    std::size_t textoDeFormatos = 0;

    Registro r;
    for (;;) {
        if (!registros_.Leer(r))
            Malformado("el libro está incompleto");
        switch (r.tipo) {
            case kEof:
                break;
            case kFilepass:
                Malformado(std::string(kMotivoContrasena));
            case kCodepage:
                Exigir(r, 2);
                pagina_ = U16(r.datos, 0);
                if (!biff8_ && pagina_ != 65001 && PaginaUnByte(pagina_) == nullptr) {
                    Malformado("el libro usa la página de códigos " + std::to_string(pagina_) +
                               ", que no se admite");
                }
                continue;
            case kDatemode:
                Exigir(r, 2);
                fecha1904_ = U16(r.datos, 0) == 1;
                continue;
            case kFormat: {
                Exigir(r, 2);
                const std::uint16_t id = U16(r.datos, 0);
                CursorBiff cursor(r.datos.substr(2), &registros_);
                std::string codigo =
                    biff8_ ? cursor.TextoUnicode16() : cursor.TextoPagina(cursor.Byte(), pagina_);
                textoDeFormatos += codigo.size();
                if (textoDeFormatos > kTextoDeFormatos)
                    Malformado("el libro tiene formatos de número desmedidos");
                codigos[id] = std::move(codigo);
                continue;
            }
            case kXf:
                Exigir(r, 4);
                // Cells name their format with 16 bits: any past those is never used.
                if (formatosXf.size() < kFormatosCelda)
                    formatosXf.push_back(U16(r.datos, 2));
                continue;
            case kBoundsheet: {
                Exigir(r, 6);
                if (hojas_.size() >= kHojasMaximas) {
                    Malformado("el libro tiene más de " + std::to_string(kHojasMaximas) + " hojas");
                }
                Hoja hoja{U32(r.datos, 0), static_cast<std::uint8_t>(r.datos[5]), {}};
                if (r.datos.size() > 6) {
                    CursorBiff cursor(r.datos.substr(7), nullptr);
                    const std::uint8_t largo = static_cast<std::uint8_t>(r.datos[6]);
                    try {
                        hoja.nombre = biff8_ ? cursor.TextoUnicode(largo)
                                             : cursor.TextoPagina(largo, pagina_);
                    } catch (const Error&) {
                        hoja.nombre.clear();  // a name cut short is only missing from messages
                    }
                }
                hojas_.push_back(std::move(hoja));
                continue;
            }
            case kSst: {
                if (!biff8_)
                    continue;
                CursorBiff cursor(r.datos, &registros_);
                cursor.U32();
                const std::uint32_t unicos = cursor.U32();
                // The declared count only bounds the loop; the bytes present decide, and the
                // table's limits keep a hostile count from taking the machine.
                for (std::uint32_t i = 0; i < unicos && !cursor.Fin(); ++i) {
                    if (!compartidos.Agregar(CortarEnNul(cursor.TextoUnicode16()))) {
                        const auto& tope = compartidos.Tope();
                        Malformado(compartidos.Cantidad() >= tope.textos
                                       ? "la tabla de textos compartidos tiene más de " +
                                             std::to_string(tope.textos) + " textos"
                                       : "la tabla de textos compartidos tiene más de " +
                                             std::to_string(tope.bytes >> 20) + " MiB de texto");
                    }
                }
                continue;
            }
            default:
                continue;
        }
        break;
    }

    xfEsFecha_.reserve(formatosXf.size());
    for (const std::uint16_t id : formatosXf) {
        const auto codigo = codigos.find(id);
        xfEsFecha_.push_back(EsFormatoFecha(
            id, codigo == codigos.end() ? std::nullopt
                                        : std::optional<std::string_view>(codigo->second)));
    }
}

// Whether the substream there is a worksheet: its BOF says so and no dialog-sheet flag comes
// before its cells (spreadsheet programs write that flag among the sheet's first records).
bool LectorHojaBiff::EsHojaDeCalculo(std::uint32_t posicion) {
    if (posicion >= tamano_)
        Malformado("una hoja está fuera del libro");
    registros_.Ir(posicion);
    if (LeerBof(registros_).second != kHojaCalculo)
        return false;
    int profundidad = 1;
    Registro r;
    while (registros_.Leer(r)) {
        if (r.tipo == kBof) {
            ++profundidad;  // an embedded chart, passed over
        } else if (r.tipo == kEof) {
            if (--profundidad == 0)
                break;
        } else if (profundidad == 1) {
            if (r.tipo == kWsbool && !r.datos.empty() &&
                (static_cast<std::uint8_t>(r.datos[0]) & kMarcaDialogo)) {
                return false;
            }
            if (EsCelda(r.tipo))
                break;
        }
    }
    inicio_ = static_cast<std::uint64_t>(posicion);
    return true;
}

void LectorHojaBiff::Empezar(std::stop_token parar) {
    if (parar.stop_possible())
        registros_.Vigilar(std::move(parar));
    leidosAlEmpezar_ = registros_.Leidos();
    registros_.Ir(inicio_);
    LeerBof(registros_);
    VolverAlPrincipio();
    profundidad_ = 1;
    pendiente_.reset();
}

bool LectorHojaBiff::EnOrden() {
    std::uint32_t ultima = 0;
    bool enOrden = true;
    // The row the walk's cells of a record are in, as Lugar would enter it: 0 for none.
    const auto fila = [](const Registro& r) -> std::uint32_t {
        const std::string_view d = r.datos;
        if (d.size() < 4)
            return 0;  // left for the reading to refuse
        const std::uint32_t numero = static_cast<std::uint32_t>(U16(d, 0)) + 1;
        const std::uint16_t columna = U16(d, 2);
        switch (r.tipo) {
            case kLabelsst:
            case kLabel:
            case kRstring:
            case kNumber:
            case kRk:
            case kBoolerr:
            case kFormula:
                return FilaLeida::Lugar(static_cast<std::int64_t>(columna) + 1) >= 0 ? numero : 0;
            case kMulrk:
                if (d.size() < 12 || (d.size() - 6) % 6 != 0)
                    return 0;
                for (std::size_t i = 0; i < (d.size() - 6) / 6; ++i) {
                    if (FilaLeida::Lugar(static_cast<std::int64_t>(columna) + 1 +
                                         static_cast<std::int64_t>(i)) >= 0) {
                        return numero;
                    }
                }
                return 0;
            default:
                return 0;
        }
    };
    Registro r;
    int profundidad = 1;
    try {
        while (enOrden && registros_.Leer(r)) {
            if (r.tipo == kBof) {
                ++profundidad;
            } else if (r.tipo == kEof) {
                if (--profundidad == 0)
                    break;
            } else if (profundidad == 1) {
                const std::uint32_t numero = fila(r);
                if (numero != 0) {
                    enOrden = numero >= ultima;
                    ultima = numero;
                }
            }
        }
    } catch (const LecturaCancelada&) {
        throw;
    } catch (const Error&) {
        // A sheet damaged further down is read in order up to the damage, which the reading
        // then reports where it is, after the rows before it.
    }
    registros_.Ir(inicio_);
    LeerBof(registros_);
    leidosAlEmpezar_ = registros_.Leidos();
    return enOrden;
}

void LectorHojaBiff::Avanzar() {
    pausa_ = false;
    Registro r;
    while (!pausa_) {
        if (!registros_.Leer(r))
            Malformado("el libro está incompleto: la hoja no termina");
        if (r.tipo == kBof) {
            ++profundidad_;  // an embedded chart, skipped whole
        } else if (r.tipo == kEof) {
            if (--profundidad_ == 0) {
                terminado_ = true;
                return;
            }
        } else if (profundidad_ == 1) {
            Celda(r);
        }
    }
}

// The place of a cell the walk can read, in the row being read; null for other columns. A cell
// of a later row completes the row before it, and the reader stops there.
CeldaLeida* LectorHojaBiff::Lugar(std::uint16_t fila, std::uint16_t columna) {
    const int lugar = FilaLeida::Lugar(static_cast<std::int64_t>(columna) + 1);
    if (lugar < 0)
        return nullptr;
    if (filas_.Entrar(static_cast<std::uint32_t>(fila) + 1))
        pausa_ = true;
    return &filas_.Celda(static_cast<std::size_t>(lugar));
}

void LectorHojaBiff::PonerNumero(std::uint16_t fila, std::uint16_t columna, std::uint16_t xf,
                                 double n) {
    CeldaLeida* c = Lugar(fila, columna);
    if (c == nullptr)
        return;
    if (!std::isfinite(n)) {
        c->tipo = CeldaLeida::Tipo::Invalida;
        c->texto = "una celda tiene un número no válido";
    } else if (xf < xfEsFecha_.size() && xfEsFecha_[xf]) {
        c->tipo = CeldaLeida::Tipo::Fecha;
        c->numero = fecha1904_ ? n + 1462 : n;
    } else {
        c->tipo = CeldaLeida::Tipo::Numero;
        c->numero = n;
    }
}

std::string LectorHojaBiff::TextoCelda(CursorBiff& cursor) {
    const std::uint16_t caracteres = cursor.U16();
    return CortarEnNul(biff8_ ? cursor.TextoUnicode(caracteres)
                              : cursor.TextoPagina(caracteres, pagina_));
}

void LectorHojaBiff::Celda(const Registro& r) {
    const std::string_view d = r.datos;
    switch (r.tipo) {
        case kLabelsst: {
            Exigir(r, 10);
            if (CeldaLeida* c = Lugar(U16(d, 0), U16(d, 2))) {
                c->tipo = CeldaLeida::Tipo::Compartida;
                c->indice = U32(d, 6);
            }
            break;
        }
        case kLabel:
        case kRstring: {
            Exigir(r, 6);
            if (FilaLeida::Lugar(static_cast<std::int64_t>(U16(d, 2)) + 1) < 0)
                break;
            const std::uint16_t fila = U16(d, 0);
            const std::uint16_t columna = U16(d, 2);
            CursorBiff cursor(d.substr(6), &registros_);
            std::string texto = TextoCelda(cursor);
            CeldaLeida* c = Lugar(fila, columna);
            c->tipo = CeldaLeida::Tipo::Texto;
            c->texto = std::move(texto);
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
                PonerNumero(U16(d, 0), static_cast<std::uint16_t>(U16(d, 2) + i), U16(d, 4 + 6 * i),
                            DesdeRk(U32(d, 6 + 6 * i)));
            }
            break;
        }
        case kBoolerr: {
            Exigir(r, 8);
            if (CeldaLeida* c = Lugar(U16(d, 0), U16(d, 2))) {
                if (d[7] != 0) {
                    c->tipo = CeldaLeida::Tipo::Error;
                } else {
                    c->tipo = CeldaLeida::Tipo::Booleano;
                    c->numero = d[6] != 0 ? 1 : 0;
                }
            }
            break;
        }
        case kFormula:
            Exigir(r, 20);
            Formula(d);
            break;
        case kString:
            // The text result of the FORMULA just before, while its row is still being read.
            if (pendiente_ &&
                static_cast<std::uint32_t>(pendiente_->first) + 1 == filas_.Curso().numero) {
                CursorBiff cursor(d, &registros_);
                std::string texto = TextoCelda(cursor);
                CeldaLeida* c = Lugar(pendiente_->first, pendiente_->second);
                c->tipo = CeldaLeida::Tipo::Texto;
                c->texto = std::move(texto);
            }
            pendiente_.reset();
            break;
        default:
            break;
    }
}

// A formula's cached result: a number unless the last two of its eight bytes are FFFF; then the
// first byte says a string (in the STRING record that follows), a boolean, an error or nothing.
void LectorHojaBiff::Formula(std::string_view d) {
    const std::uint16_t fila = U16(d, 0);
    const std::uint16_t columna = U16(d, 2);
    pendiente_.reset();
    if (U16(d, 12) != 0xFFFF) {
        PonerNumero(fila, columna, U16(d, 4), Doble(d, 6));
        return;
    }
    CeldaLeida* c = Lugar(fila, columna);
    if (c == nullptr)
        return;
    switch (static_cast<std::uint8_t>(d[6])) {
        case 0:
            // Empty text until the STRING record brings the result.
            c->tipo = CeldaLeida::Tipo::Texto;
            c->texto.clear();
            pendiente_.emplace(fila, columna);
            break;
        case 1:
            c->tipo = CeldaLeida::Tipo::Booleano;
            c->numero = d[8] != 0 ? 1 : 0;
            break;
        case 2:
            c->tipo = CeldaLeida::Tipo::Error;
            break;
        default:
            c->tipo = CeldaLeida::Tipo::Vacia;
            break;
    }
}

}  // namespace manifiesto::xls
