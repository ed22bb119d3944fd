#include "import/xls/hoja_biff.h"

#include <algorithm>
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
constexpr std::uint16_t kBof2 = 0x0009;
constexpr std::uint16_t kBof3 = 0x0209;
constexpr std::uint16_t kBof4 = 0x0409;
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
// Excel 2.x to 4.0 only: cells with BIFF2's three bytes of attributes where later versions have
// an XF index, and the records of formats numbered by their order.
constexpr std::uint16_t kEntero2 = 0x0002;
constexpr std::uint16_t kNumero2 = 0x0003;
constexpr std::uint16_t kEtiqueta2 = 0x0004;
constexpr std::uint16_t kBoolerr2 = 0x0005;
constexpr std::uint16_t kCadena2 = 0x0007;
constexpr std::uint16_t kFormula3 = 0x0206;
constexpr std::uint16_t kFormula4 = 0x0406;
constexpr std::uint16_t kFormato2 = 0x001E;
constexpr std::uint16_t kXf2 = 0x0043;
constexpr std::uint16_t kXf3 = 0x0243;
constexpr std::uint16_t kXf4 = 0x0443;
constexpr std::uint16_t kHojaLibro4 = 0x008F;  // BUNDLESHEET

// BOF substream types.
constexpr std::uint16_t kGlobales = 0x0005;
constexpr std::uint16_t kHojaCalculo = 0x0010;
constexpr std::uint16_t kLibro4 = 0x0100;  // the globals of an Excel 4.0 workbook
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

bool EsBof(std::uint16_t tipo) {
    return tipo == kBof || tipo == kBof2 || tipo == kBof3 || tipo == kBof4;
}

bool EsCelda(std::uint16_t tipo) {
    switch (tipo) {
        case kEntero2:
        case kNumero2:
        case kEtiqueta2:
        case kBoolerr2:
        case kFormula3:
        case kFormula4:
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

// Whether a column is one the walk reads: a text in any other is never decoded.
bool Guardada(std::uint16_t columna) {
    return FilaLeida::Lugar(static_cast<std::int64_t>(columna) + 1) >= 0;
}

// Text of one byte a character, as BIFF8 stores it compressed: Latin-1.
std::string TextoLatin1(std::string_view bytes) {
    std::string texto;
    char16_t sustituto = 0;
    for (const char b : bytes)
        AnadirUtf16(texto, static_cast<unsigned char>(b), sustituto);
    return texto;
}

struct Bof {
    int version;  // 2, 3, 4, 5 or 8
    std::uint16_t tipo;
};

// The BOF at the start of a substream: its BIFF version and substream type.
Bof LeerBof(RegistrosBiff& registros) {
    Registro r;
    if (!registros.Leer(r))
        Malformado("el libro está vacío");
    if (!EsBof(r.tipo))
        Malformado("no es un libro de Excel válido");
    Exigir(r, 4);
    switch (r.tipo) {
        case kBof2:
            return {2, U16(r.datos, 2)};
        case kBof3:
            return {3, U16(r.datos, 2)};
        case kBof4:
            return {4, U16(r.datos, 2)};
        default:
            return {U16(r.datos, 0) == 0x0500 ? 5 : 8, U16(r.datos, 2)};
    }
}

// The code page a CODEPAGE record names, refused when the reader has no table for it.
int PaginaDe(const Registro& r, bool biff8) {
    Exigir(r, 2);
    const int pagina = U16(r.datos, 0);
    if (!biff8 && pagina != 65001 && PaginaUnByte(pagina) == nullptr)
        Malformado("el libro usa la página de códigos " + std::to_string(pagina) +
                   ", que no se admite");
    return pagina;
}

}  // namespace

LectorHojaBiff::LectorHojaBiff(FlujoBytes& flujo, TablaTextos& compartidos, MedidorLectura* medidor,
                               const AbrirCifrado& abrirCifrado)
    : registros_(flujo, medidor), tamano_(flujo.Tamano()) {
    LeerGlobales(compartidos, abrirCifrado);
    if (version_ < 5) {
        Empezar();
        return;
    }
    for (std::size_t i = 0; i < hojas_.size(); ++i) {
        if (hojas_[i].tipo == kTipoHoja && EsHojaDeCalculo(BofDeHoja(i))) {
            nombre_ = hojas_[i].nombre;
            Empezar();
            return;
        }
    }
    Malformado("el libro no tiene ninguna hoja de cálculo");
}

void LectorHojaBiff::LeerGlobales(TablaTextos& compartidos, const AbrirCifrado& abrirCifrado) {
    registros_.Ir(0);
    const Bof bof = LeerBof(registros_);
    version_ = bof.version;
    biff8_ = version_ == 8;
    if (version_ < 5) {
        LeerLibroAntiguo(bof.tipo);
        return;
    }
    if (bof.tipo != kGlobales)
        Malformado("no es un libro de Excel válido");
    std::vector<std::uint16_t> formatosXf;
    std::unordered_map<std::uint16_t, std::string> codigos;
    std::size_t textoDeFormatos = 0;

    Registro r;
    for (;;) {
        if (!registros_.Leer(r))
            Malformado("el libro está incompleto");
        switch (r.tipo) {
            case kEof:
                finGlobales_ = r.posicion + 4 + r.datos.size();
                break;
            case kFilepass:
                // The records after it are encrypted, up to the end of the stream.
                if (!abrirCifrado)
                    Malformado(std::string(kMotivoContrasena));
                if (cifrado_)
                    Malformado("la descripción del cifrado del libro está dañada");
                cifrado_ = abrirCifrado(r.datos, biff8_);
                registros_.Descifrar(cifrado_.get());
                continue;
            case kCodepage:
                pagina_ = PaginaDe(r, biff8_);
                continue;
            case kDatemode:
                Exigir(r, 2);
                fecha1904_ = U16(r.datos, 0) == 1;
                continue;
            case kFormat: {
                // A FORMAT cut short or garbled costs its cells no more than their date: they
                // keep their value.
                if (r.datos.size() < 2)
                    continue;
                const std::uint16_t id = U16(r.datos, 0);
                std::string codigo;
                try {
                    CursorBiff cursor(r.datos.substr(2), &registros_);
                    codigo = biff8_ ? cursor.TextoUnicode16()
                                    : cursor.TextoPagina(cursor.Byte(), pagina_);
                } catch (const LecturaCancelada&) {
                    throw;
                } catch (const Error&) {
                    continue;
                }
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
                    std::string texto;
                    try {
                        texto = CortarEnNul(cursor.TextoUnicode16());
                    } catch (const LecturaCancelada&) {
                        throw;
                    } catch (const Error&) {
                        // A table cut short, or ended by a stray byte, keeps the texts before:
                        // only a cell that names one of the missing ones fails.
                        break;
                    }
                    if (!compartidos.Agregar(texto)) {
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

// Excel 2.x to 4.0 saved a worksheet as its records alone, its formats and XFs among the
// first. Excel 4.0 could also bundle sheets into a workbook: globals that name them, then each
// sheet a BIFF4 worksheet of its own.
void LectorHojaBiff::LeerLibroAntiguo(std::uint16_t tipo) {
    if (tipo == kHojaCalculo) {
        inicio_ = 0;
        LeerFormatosAntiguos(0);
        return;
    }
    if (tipo != kLibro4)
        Malformado("el libro no tiene ninguna hoja de cálculo");
    std::vector<std::string> nombres;
    Registro r;
    for (;;) {
        if (!registros_.Leer(r))
            Malformado("el libro está incompleto");
        if (r.tipo == kEof)
            break;
        switch (r.tipo) {
            case kFilepass:
                Malformado(std::string(kMotivoContrasena));
            case kCodepage:
                pagina_ = PaginaDe(r, false);
                break;
            case kDatemode:
                Exigir(r, 2);
                fecha1904_ = U16(r.datos, 0) == 1;
                break;
            case kHojaLibro4:
                // Its offset is of no use: the sheets follow in the order the list names them.
                if (nombres.size() < kHojasMaximas && r.datos.size() > 6) {
                    const std::string_view nombre = r.datos.substr(7);
                    const std::size_t largo = static_cast<std::uint8_t>(r.datos[6]);
                    CursorBiff cursor(nombre.substr(0, std::min(largo, nombre.size())), nullptr);
                    nombres.push_back(cursor.TextoPagina(
                        static_cast<std::uint32_t>(std::min(largo, nombre.size())), pagina_));
                }
                break;
            default:
                break;
        }
    }
    // The first worksheet among the substreams after the globals, each from its BOF to its EOF.
    std::size_t indice = 0;
    int profundidad = 0;
    while (registros_.Leer(r)) {
        if (EsBof(r.tipo)) {
            if (profundidad == 0) {
                if (r.datos.size() >= 4 && U16(r.datos, 2) == kHojaCalculo) {
                    inicio_ = r.posicion;
                    if (indice < nombres.size())
                        nombre_ = nombres[indice];
                    LeerFormatosAntiguos(inicio_);
                    return;
                }
                ++indice;
            }
            ++profundidad;
        } else if (r.tipo == kEof && profundidad > 0) {
            --profundidad;
        }
    }
    Malformado("el libro no tiene ninguna hoja de cálculo");
}

// The records of a BIFF2-4 worksheet before its first cell: code page, date system, and the
// formats and XFs, numbered by their order.
void LectorHojaBiff::LeerFormatosAntiguos(std::uint64_t posicion) {
    registros_.Ir(posicion);
    LeerBof(registros_);
    std::vector<std::uint8_t> formatosXf;
    Registro r;
    int profundidad = 1;
    while (registros_.Leer(r)) {
        if (EsBof(r.tipo)) {
            ++profundidad;
            continue;
        }
        if (r.tipo == kEof) {
            if (--profundidad == 0)
                break;
            continue;
        }
        if (profundidad != 1)
            continue;
        if (EsCelda(r.tipo))
            break;
        const std::string_view d = r.datos;
        switch (r.tipo) {
            case kFilepass:
                Malformado(std::string(kMotivoContrasena));
            case kCodepage:
                pagina_ = PaginaDe(r, false);
                break;
            case kDatemode:
                Exigir(r, 2);
                fecha1904_ = U16(d, 0) == 1;
                break;
            case kFormato2:
            case kFormat: {
                // BIFF4's FORMAT begins with two bytes it does not use. One cut short keeps its
                // place, so that those after it keep their numbers; its cells keep their value.
                const std::string_view resto =
                    r.tipo == kFormat ? d.substr(std::min<std::size_t>(2, d.size())) : d;
                bool fecha = false;
                if (!resto.empty()) {
                    const std::size_t largo = static_cast<std::uint8_t>(resto[0]);
                    if (resto.size() - 1 >= largo) {
                        CursorBiff cursor(resto.substr(1, largo), nullptr);
                        fecha = EsCodigoFecha(
                            cursor.TextoPagina(static_cast<std::uint32_t>(largo), pagina_));
                    }
                }
                if (formatoEsFecha_.size() < kFormatosCelda)
                    formatoEsFecha_.push_back(fecha);
                break;
            }
            case kXf2:
                if (formatosXf.size() < kFormatosCelda)
                    formatosXf.push_back(d.size() > 2 ? static_cast<std::uint8_t>(d[2] & 0x3F) : 0);
                break;
            case kXf3:
            case kXf4:
                if (formatosXf.size() < kFormatosCelda)
                    formatosXf.push_back(d.size() > 1 ? static_cast<std::uint8_t>(d[1]) : 0);
                break;
            default:
                break;
        }
    }
    xfEsFecha_.reserve(formatosXf.size());
    for (const std::uint8_t formato : formatosXf)
        xfEsFecha_.push_back(formato < formatoEsFecha_.size() && formatoEsFecha_[formato]);
}

// A BIFF2 cell names its number format in the second byte of its attributes.
bool LectorHojaBiff::EsFechaAtributos(std::string_view d) const {
    const std::size_t formato = static_cast<std::uint8_t>(d[5]) & 0x3F;
    return formato < formatoEsFecha_.size() && formatoEsFecha_[formato];
}

// Where the i-th sheet of the list begins. Some writers get the offsets wrong: where the list
// points at no BOF, the sheet is the substream in its place among those after the globals.
std::uint64_t LectorHojaBiff::BofDeHoja(std::size_t indice) {
    const std::uint64_t dada = hojas_[indice].posicion;
    if (dada + 4 <= tamano_) {
        registros_.Ir(dada);
        Registro r;
        try {
            if (registros_.Leer(r) && EsBof(r.tipo))
                return dada;
        } catch (const LecturaCancelada&) {
            throw;
        } catch (const Error&) {
        }
    }
    if (bofs_.empty() && finGlobales_ > 0) {
        registros_.Ir(finGlobales_);
        Registro r;
        int profundidad = 0;
        try {
            while (bofs_.size() < kHojasMaximas && registros_.Leer(r)) {
                if (EsBof(r.tipo)) {
                    if (profundidad++ == 0)
                        bofs_.push_back(r.posicion);
                } else if (r.tipo == kEof && profundidad > 0) {
                    --profundidad;
                }
            }
        } catch (const LecturaCancelada&) {
            throw;
        } catch (const Error&) {
            // The substreams found before the damage are still the sheets they are.
        }
    }
    if (indice < bofs_.size())
        return bofs_[indice];
    Malformado("una hoja está fuera del libro");
}

// Whether the substream there is a worksheet: its BOF says so and no dialog-sheet flag comes
// before its cells (spreadsheet programs write that flag among the sheet's first records).
bool LectorHojaBiff::EsHojaDeCalculo(std::uint64_t posicion) {
    if (posicion >= tamano_)
        Malformado("una hoja está fuera del libro");
    registros_.Ir(posicion);
    if (LeerBof(registros_).tipo != kHojaCalculo)
        return false;
    int profundidad = 1;
    Registro r;
    while (registros_.Leer(r)) {
        if (EsBof(r.tipo)) {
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
    inicio_ = posicion;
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
            case kEntero2:
            case kNumero2:
            case kEtiqueta2:
            case kBoolerr2:
            case kFormula3:
            case kFormula4:
                return Guardada(columna) ? numero : 0;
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
            if (EsBof(r.tipo)) {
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
        if (EsBof(r.tipo)) {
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

void LectorHojaBiff::PonerNumero(std::uint16_t fila, std::uint16_t columna, bool fecha, double n) {
    CeldaLeida* c = Lugar(fila, columna);
    if (c == nullptr)
        return;
    if (!std::isfinite(n)) {
        c->tipo = CeldaLeida::Tipo::Invalida;
        c->texto = "una celda tiene un número no válido";
    } else if (fecha) {
        c->tipo = CeldaLeida::Tipo::Fecha;
        c->numero = fecha1904_ ? n + 1462 : n;
    } else {
        c->tipo = CeldaLeida::Tipo::Numero;
        c->numero = n;
    }
}

void LectorHojaBiff::PonerTexto(std::uint16_t fila, std::uint16_t columna, std::string_view texto) {
    if (CeldaLeida* c = Lugar(fila, columna)) {
        c->tipo = CeldaLeida::Tipo::Texto;
        c->texto.assign(texto.substr(0, texto.find('\0')));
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
            if (!Guardada(U16(d, 2)))
                break;
            // Some writers leave out the options byte of a BIFF8 text: its record then ends one
            // byte short, and its characters are the bytes that follow the count.
            if (biff8_ && r.tipo == kLabel && d.size() >= 8 &&
                d.size() == 8 + std::size_t{U16(d, 6)}) {
                PonerTexto(U16(d, 0), U16(d, 2), TextoLatin1(d.substr(8)));
                break;
            }
            CursorBiff cursor(d.substr(6), &registros_);
            PonerTexto(U16(d, 0), U16(d, 2), TextoCelda(cursor));
            break;
        }
        case kEtiqueta2: {
            Exigir(r, 8);
            if (!Guardada(U16(d, 2)))
                break;
            CursorBiff cursor(d.substr(8), &registros_);
            PonerTexto(U16(d, 0), U16(d, 2),
                       cursor.TextoPagina(static_cast<std::uint8_t>(d[7]), pagina_));
            break;
        }
        case kNumber:
            Exigir(r, 14);
            PonerNumero(U16(d, 0), U16(d, 2), EsFechaXf(U16(d, 4)), Doble(d, 6));
            break;
        case kNumero2:
            Exigir(r, 15);
            PonerNumero(U16(d, 0), U16(d, 2), EsFechaAtributos(d), Doble(d, 7));
            break;
        case kEntero2:
            Exigir(r, 9);
            PonerNumero(U16(d, 0), U16(d, 2), EsFechaAtributos(d), U16(d, 7));
            break;
        case kRk:
            Exigir(r, 10);
            PonerNumero(U16(d, 0), U16(d, 2), EsFechaXf(U16(d, 4)), DesdeRk(U32(d, 6)));
            break;
        case kMulrk: {
            Exigir(r, 12);
            if ((d.size() - 6) % 6 != 0)
                Malformado("un registro del libro está incompleto");
            const std::size_t n = (d.size() - 6) / 6;
            for (std::size_t i = 0; i < n; ++i) {
                PonerNumero(U16(d, 0), static_cast<std::uint16_t>(U16(d, 2) + i),
                            EsFechaXf(U16(d, 4 + 6 * i)), DesdeRk(U32(d, 6 + 6 * i)));
            }
            break;
        }
        case kBoolerr:
        case kBoolerr2: {
            const std::size_t valor = r.tipo == kBoolerr ? 6 : 7;
            Exigir(r, valor + 2);
            if (CeldaLeida* c = Lugar(U16(d, 0), U16(d, 2))) {
                if (d[valor + 1] != 0) {
                    c->tipo = CeldaLeida::Tipo::Error;
                } else {
                    c->tipo = CeldaLeida::Tipo::Booleano;
                    c->numero = d[valor] != 0 ? 1 : 0;
                }
            }
            break;
        }
        case kFormula:
            // The same record type holds BIFF2's cell attributes or a later version's XF.
            if (version_ == 2) {
                Exigir(r, 15);
                Formula(U16(d, 0), U16(d, 2), EsFechaAtributos(d), d.substr(7, 8));
            } else {
                Exigir(r, 20);
                Formula(U16(d, 0), U16(d, 2), EsFechaXf(U16(d, 4)), d.substr(6, 8));
            }
            break;
        case kFormula3:
        case kFormula4:
            Exigir(r, 16);
            Formula(U16(d, 0), U16(d, 2), EsFechaXf(U16(d, 4)), d.substr(6, 8));
            break;
        case kString:
        case kCadena2:
            // The text result of the FORMULA just before, while its row is still being read.
            if (pendiente_ &&
                static_cast<std::uint32_t>(pendiente_->first) + 1 == filas_.Curso().numero) {
                CursorBiff cursor(d, &registros_);
                const std::string texto = r.tipo == kString
                                              ? TextoCelda(cursor)
                                              : cursor.TextoPagina(cursor.Byte(), pagina_);
                PonerTexto(pendiente_->first, pendiente_->second, texto);
            }
            pendiente_.reset();
            break;
        default:
            break;
    }
}

// A formula's cached result: a number unless the last two of its eight bytes are FFFF; then the
// first byte says a string (in the STRING record that follows), a boolean, an error or nothing.
void LectorHojaBiff::Formula(std::uint16_t fila, std::uint16_t columna, bool fecha,
                             std::string_view resultado) {
    pendiente_.reset();
    if (U16(resultado, 6) != 0xFFFF) {
        PonerNumero(fila, columna, fecha, Doble(resultado, 0));
        return;
    }
    CeldaLeida* c = Lugar(fila, columna);
    if (c == nullptr)
        return;
    switch (static_cast<std::uint8_t>(resultado[0])) {
        case 0:
            // Empty text until the STRING record brings the result.
            c->tipo = CeldaLeida::Tipo::Texto;
            c->texto.clear();
            pendiente_.emplace(fila, columna);
            break;
        case 1:
            c->tipo = CeldaLeida::Tipo::Booleano;
            c->numero = resultado[2] != 0 ? 1 : 0;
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
