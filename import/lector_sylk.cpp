#include "import/lector_sylk.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <new>
#include <optional>
#include <unordered_map>
#include <vector>

#include "base/error.h"
#include "base/utf8.h"
#include "base/windows_1252.h"
#include "import/archivo_libro.h"
#include "import/filas_libro.h"
#include "import/filas_ordenadas.h"
#include "import/formato_fecha.h"
#include "import/hoja_por_filas.h"
#include "import/lineas_archivo.h"
#include "import/mensaje_libro.h"

namespace manifiesto {

namespace {

// What a table of the sheet in order may take: its cells and their texts take less than four
// times the bytes of their records.
constexpr std::uint64_t kTablaPorByte = 4;
// Number formats (P records) a file may name, and cells or rows given a format of their own
// that are kept: far above any sheet's, and a bound on what a hostile file makes the reader hold.
constexpr std::size_t kFormatosMaximos = std::size_t{1} << 16;
constexpr std::size_t kFormatosDeCeldaMaximos = std::size_t{1} << 22;

constexpr char kEscape = '\x1B';

// The fields of a record, split at each ';' that is not doubled: ";;" is a ';' of the field.
class Campos {
  public:
    explicit Campos(std::string_view linea) : linea_(linea) {}

    // The next field; false after the last. The view lasts until the next call.
    bool Siguiente(std::string_view& campo) {
        if (pos_ > linea_.size())
            return false;
        std::size_t fin = pos_;
        bool doble = false;
        for (;;) {
            fin = linea_.find(';', fin);
            if (fin == std::string_view::npos) {
                fin = linea_.size();
                break;
            }
            if (fin + 1 < linea_.size() && linea_[fin + 1] == ';') {
                doble = true;
                fin += 2;
                continue;
            }
            break;
        }
        campo = linea_.substr(pos_, fin - pos_);
        pos_ = fin + 1;
        if (doble) {
            sinDobles_.clear();
            for (std::size_t i = 0; i < campo.size(); ++i) {
                sinDobles_ += campo[i];
                if (campo[i] == ';' && i + 1 < campo.size() && campo[i + 1] == ';')
                    ++i;
            }
            campo = sinDobles_;
        }
        return true;
    }

  private:
    std::string_view linea_;
    std::size_t pos_ = 0;
    std::string sinDobles_;
};

bool Entero(std::string_view texto, std::uint32_t& numero) {
    const auto [fin, error] = std::from_chars(texto.data(), texto.data() + texto.size(), numero);
    return error == std::errc() && fin == texto.data() + texto.size();
}

// A number as SYLK writes it: a point for the decimals, an optional exponent.
bool Numero(std::string_view texto, double& numero) {
    if (texto.starts_with('+'))
        texto.remove_prefix(1);
    if (texto.empty() ||
        !(texto[0] == '-' || texto[0] == '.' || (texto[0] >= '0' && texto[0] <= '9')))
        return false;
    const auto [fin, error] = std::from_chars(texto.data(), texto.data() + texto.size(), numero);
    return error == std::errc() && fin == texto.data() + texto.size() && std::isfinite(numero);
}

bool IgualSinMayusculas(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return (x >= 'a' && x <= 'z' ? x - 'a' + 'A' : x) == y;
           });
}

// Excel writes a letter beyond ASCII as ESC N and an accent mark and the letter, or ESC N and a
// character standing for a sign; any byte as ESC and two characters that hold its two halves.
struct Acento {
    char marca;
    std::string_view bases;
    std::u16string_view letras;
};
constexpr Acento kAcentos[] = {
    {'A', "AEIOUaeiou", u"\u00C0\u00C8\u00CC\u00D2\u00D9\u00E0\u00E8\u00EC\u00F2\u00F9"},
    {'B', "AEIOUYaeiouy",
     u"\u00C1\u00C9\u00CD\u00D3\u00DA\u00DD\u00E1\u00E9\u00ED\u00F3\u00FA\u00FD"},
    {'C', "AEIOUaeiou", u"\u00C2\u00CA\u00CE\u00D4\u00DB\u00E2\u00EA\u00EE\u00F4\u00FB"},
    {'D', "ANOano", u"\u00C3\u00D1\u00D5\u00E3\u00F1\u00F5"},
    {'H', "AEIOUaeiouy", u"\u00C4\u00CB\u00CF\u00D6\u00DC\u00E4\u00EB\u00EF\u00F6\u00FC\u00FF"},
    {'J', "Aa", u"\u00C5\u00E5"},
    {'K', "Cc", u"\u00C7\u00E7"},
};
// The accent marks alone, as the mark and a space.
constexpr std::string_view kMarcasSolas = "HJB";
constexpr std::u16string_view kSignosDeMarca = u"\u00A8\u00B0\u00B4";
// Signs of one character, by the byte of Windows-1252 they stand for.
constexpr std::string_view kSignos = "!\"#(%'Sc+R0123567Qk;<=>?abilqsy{|jz";
constexpr std::string_view kBytesDeSignos =
    "\xA1\xA2\xA3\xA4\xA5\xA7\xA9\xAA\xAB\xAE\xB0\xB1\xB2\xB3\xB5\xB6\xB7\xB9\xBA\xBB\xBC\xBD"
    "\xBE\xBF\xC6\xD0\xD8\xDE\xE6\xF0\xF8\xDF\xFE\x8C\x9C";

// The escape sequence at texto[i] (an ESC), appended as UTF-8; returns the bytes it takes. An
// ESC that starts none of them is dropped.
std::size_t Escape(std::string_view texto, std::size_t i, std::string& destino) {
    const auto en = [&](std::size_t j) { return i + j < texto.size() ? texto[i + j] : '\0'; };
    if (en(1) >= 0x20 && en(1) <= 0x2F && en(2) >= 0x30 && en(2) <= 0x3F) {
        const auto byte = static_cast<unsigned char>((en(1) - 0x20) << 4 | (en(2) - 0x30));
        AnadirUtf8(destino, CaracterWindows1252(byte));
        return 3;
    }
    if (en(1) == 'N') {
        for (const Acento& a : kAcentos) {
            if (a.marca != en(2))
                continue;
            const std::size_t base = en(3) == '\0' ? std::string_view::npos : a.bases.find(en(3));
            if (base != std::string_view::npos) {
                AnadirUtf8(destino, a.letras[base]);
                return 4;
            }
        }
        const std::size_t marca = kMarcasSolas.find(en(2));
        if (marca != std::string_view::npos && en(2) != '\0' && en(3) == ' ') {
            AnadirUtf8(destino, kSignosDeMarca[marca]);
            return 4;
        }
        const std::size_t signo = en(2) == '\0' ? std::string_view::npos : kSignos.find(en(2));
        if (signo != std::string_view::npos) {
            AnadirUtf8(destino,
                       CaracterWindows1252(static_cast<unsigned char>(kBytesDeSignos[signo])));
            return 3;
        }
    }
    return 1;
}

// A text value: its quotes taken off ("" inside for one), its escapes read, in UTF-8.
std::string Texto(std::string_view valor) {
    if (valor.starts_with('"')) {
        valor.remove_prefix(1);
        if (valor.ends_with('"'))
            valor.remove_suffix(1);
    }
    std::string bytes;
    bytes.reserve(valor.size());
    for (std::size_t i = 0; i < valor.size(); ++i) {
        bytes += valor[i];
        if (valor[i] == '"' && i + 1 < valor.size() && valor[i + 1] == '"')
            ++i;
    }
    if (bytes.find(kEscape) == std::string::npos)
        return TextoDeArchivo(bytes);
    // The escapes are ASCII: the rest tells the encoding.
    const bool utf8 = EsUtf8(bytes);
    std::string texto;
    texto.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size();) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        if (c == static_cast<unsigned char>(kEscape)) {
            i += Escape(bytes, i, texto);
        } else {
            if (utf8 || c < 0x80)
                texto += static_cast<char>(c);
            else
                AnadirUtf8(texto, CaracterWindows1252(c));
            ++i;
        }
    }
    return texto;
}

bool Guardada(std::uint32_t columna) {
    return FilaLeida::Lugar(columna) >= 0;
}

// The sheet of a SYLK file, read as the walk goes down it: Siguiente reads records on until a
// row is complete.
class HojaSylk final : public HojaPorFilas {
  public:
    explicit HojaSylk(LineasArchivo& lineas) : lineas_(lineas) {}

    // Reading starts at the top of the file, with none of its formats known.
    void Empezar();
    // Whether the cells the walk reads come in the order of their rows: the file is looked
    // through once, the cells' places alone, and reading starts at the top again.
    bool EnOrden();

  private:
    void Avanzar() override;
    // False at the end record.
    bool Registro(std::string_view linea);
    void Celda(Campos& campos);
    void Formato(Campos& campos);
    void Posicion(std::string_view numero, std::uint32_t& destino);
    bool EsFecha(std::uint32_t fila, std::uint32_t columna) const;

    LineasArchivo& lineas_;
    std::uint32_t fila_ = 1;
    std::uint32_t columna_ = 1;
    std::vector<bool> formatos_;
    bool defectoFecha_ = false;
    std::array<std::optional<bool>, FilaLeida::kCeldas> columnas_{};
    std::unordered_map<std::uint32_t, bool> filasFecha_;
    std::unordered_map<std::uint64_t, bool> celdasFecha_;
    // Whether a column, row or default format is a date: a cell's own format then counts even
    // when it is not one.
    bool fechasGenerales_ = false;
    bool fecha1904_ = false;
    std::string valor_;
};

void HojaSylk::Empezar() {
    lineas_.Volver();
    VolverAlPrincipio();
    fila_ = 1;
    columna_ = 1;
    formatos_.clear();
    defectoFecha_ = false;
    columnas_ = {};
    filasFecha_.clear();
    celdasFecha_.clear();
    fechasGenerales_ = false;
    fecha1904_ = false;
    std::string_view linea;
    if (!lineas_.Siguiente(linea))
        throw Error("el archivo está vacío");
    if (linea.starts_with("\xEF\xBB\xBF"))
        linea.remove_prefix(3);
    if (!linea.starts_with("ID"))
        throw Error("no es un archivo SYLK válido");
}

bool HojaSylk::EnOrden() {
    Empezar();
    std::uint32_t ultima = 0;
    bool enOrden = true;
    std::string_view linea;
    try {
        while (enOrden && lineas_.Siguiente(linea)) {
            Campos campos(linea);
            std::string_view campo;
            campos.Siguiente(campo);
            const bool celda = campo == "C";
            if (campo == "E")
                break;
            if (!celda && campo != "F")
                continue;
            bool valor = false;
            while (campos.Siguiente(campo)) {
                if (campo.starts_with('X'))
                    Posicion(campo.substr(1), columna_);
                else if (campo.starts_with('Y'))
                    Posicion(campo.substr(1), fila_);
                else if (campo.starts_with('K'))
                    valor = true;
            }
            if (celda && valor && Guardada(columna_)) {
                enOrden = fila_ >= ultima;
                ultima = fila_;
            }
        }
    } catch (const LecturaCancelada&) {
        throw;
    } catch (const Error&) {
        // A file damaged further down is read in order up to the damage, which the reading
        // then reports where it is, after the rows before it.
    }
    Empezar();
    return enOrden;
}

void HojaSylk::Avanzar() {
    pausa_ = false;
    std::string_view linea;
    while (!pausa_) {
        if (!lineas_.Siguiente(linea) || !Registro(linea)) {
            terminado_ = true;
            return;
        }
    }
}

bool HojaSylk::Registro(std::string_view linea) {
    Campos campos(linea);
    std::string_view tipo;
    campos.Siguiente(tipo);
    if (tipo == "E")
        return false;
    if (tipo == "C") {
        Celda(campos);
    } else if (tipo == "F") {
        Formato(campos);
    } else if (tipo == "P") {
        std::string_view campo;
        while (campos.Siguiente(campo)) {
            // ;E and ;F name fonts, which take no number.
            if (campo.starts_with('P') && formatos_.size() < kFormatosMaximos)
                formatos_.push_back(EsCodigoFecha(TextoDeArchivo(campo.substr(1))));
        }
    } else if (tipo == "O") {
        std::string_view campo;
        while (campos.Siguiente(campo)) {
            if (campo.starts_with('V'))
                fecha1904_ = campo.substr(1) == "4";
        }
    }
    return true;
}

void HojaSylk::Posicion(std::string_view numero, std::uint32_t& destino) {
    std::uint32_t n = 0;
    if (!Entero(numero, n) || n == 0 || n == UINT32_MAX)
        throw Error("un registro del archivo SYLK tiene una posición no válida");
    destino = n;
}

void HojaSylk::Celda(Campos& campos) {
    bool hayValor = false;
    std::string_view campo;
    while (campos.Siguiente(campo)) {
        if (campo.empty())
            continue;
        switch (campo[0]) {
            case 'X':
                Posicion(campo.substr(1), columna_);
                break;
            case 'Y':
                Posicion(campo.substr(1), fila_);
                break;
            case 'K':
                valor_.assign(campo.substr(1));
                hayValor = true;
                break;
            default:
                break;  // the formula (;E) and the rest say nothing of the value
        }
    }
    if (!hayValor || !Guardada(columna_))
        return;
    if (filas_.Entrar(fila_))
        pausa_ = true;
    CeldaLeida& c = filas_.Celda(static_cast<std::size_t>(FilaLeida::Lugar(columna_)));
    double numero = 0;
    if (valor_.starts_with('"')) {
        c.tipo = CeldaLeida::Tipo::Texto;
        c.texto = Texto(valor_);
        c.texto.resize(std::min(c.texto.size(), c.texto.find('\0')));
    } else if (IgualSinMayusculas(valor_, "TRUE") || IgualSinMayusculas(valor_, "FALSE")) {
        c.tipo = CeldaLeida::Tipo::Booleano;
        c.numero = IgualSinMayusculas(valor_, "TRUE") ? 1 : 0;
    } else if (valor_.starts_with('#')) {
        c.tipo = CeldaLeida::Tipo::Error;
    } else if (Numero(valor_, numero)) {
        const bool fecha = EsFecha(fila_, columna_);
        c.tipo = fecha ? CeldaLeida::Tipo::Fecha : CeldaLeida::Tipo::Numero;
        c.numero = fecha && fecha1904_ ? numero + 1462 : numero;
    } else {
        c.tipo = valor_.empty() ? CeldaLeida::Tipo::Vacia : CeldaLeida::Tipo::Texto;
        c.texto = Texto(valor_);
        c.texto.resize(std::min(c.texto.size(), c.texto.find('\0')));
    }
}

// An F record gives a format (;P, a P record's number) to the cell it stands at (;X, ;Y, which
// also move the place C records carry on from), to a column (;C), a row (;R), or to every cell
// (;D, the sheet's default).
void HojaSylk::Formato(Campos& campos) {
    std::optional<std::uint32_t> indice;
    std::optional<std::uint32_t> columna;
    std::optional<std::uint32_t> fila;
    bool celda = false;
    bool defecto = false;
    std::string_view campo;
    while (campos.Siguiente(campo)) {
        if (campo.empty())
            continue;
        std::uint32_t n = 0;
        switch (campo[0]) {
            case 'P':
                if (Entero(campo.substr(1), n))
                    indice = n;
                break;
            case 'X':
                Posicion(campo.substr(1), columna_);
                celda = true;
                break;
            case 'Y':
                Posicion(campo.substr(1), fila_);
                celda = true;
                break;
            case 'C':
                if (Entero(campo.substr(1), n))
                    columna = n;
                break;
            case 'R':
                if (Entero(campo.substr(1), n))
                    fila = n;
                break;
            case 'D':
                defecto = true;
                break;
            default:
                break;
        }
    }
    if (!indice)
        return;
    const bool fecha = *indice < formatos_.size() && formatos_[*indice];
    if (celda) {
        if (Guardada(columna_) && (fecha || fechasGenerales_)) {
            if (celdasFecha_.size() >= kFormatosDeCeldaMaximos)
                throw Error("el archivo SYLK da formato propio a demasiadas celdas");
            celdasFecha_[static_cast<std::uint64_t>(fila_) << 32 | columna_] = fecha;
        }
    } else if (columna) {
        if (Guardada(*columna))
            columnas_[static_cast<std::size_t>(FilaLeida::Lugar(*columna))] = fecha;
        fechasGenerales_ = fechasGenerales_ || fecha;
    } else if (fila) {
        if (fecha || fechasGenerales_) {
            if (filasFecha_.size() >= kFormatosDeCeldaMaximos)
                throw Error("el archivo SYLK da formato propio a demasiadas filas");
            filasFecha_[*fila] = fecha;
        }
        fechasGenerales_ = fechasGenerales_ || fecha;
    } else if (defecto) {
        defectoFecha_ = fecha;
        fechasGenerales_ = fechasGenerales_ || fecha;
    }
}

bool HojaSylk::EsFecha(std::uint32_t fila, std::uint32_t columna) const {
    if (const auto c = celdasFecha_.find(static_cast<std::uint64_t>(fila) << 32 | columna);
        c != celdasFecha_.end())
        return c->second;
    if (const auto& c = columnas_[static_cast<std::size_t>(FilaLeida::Lugar(columna))])
        return *c;
    if (const auto f = filasFecha_.find(fila); f != filasFecha_.end())
        return f->second;
    return defectoFecha_;
}

class FuenteSylk final : public FilasLibro {
  public:
    FuenteSylk(const std::string& ruta, const ConfiguracionRegional& regional,
               ProgresoLectura* progreso)
        : FilasLibro(ruta, HojaDelArchivo(ruta), regional),
          medidor_(progreso),
          lineas_(ruta, &medidor_),
          hoja_(lineas_) {
        // Read twice: once for the order of the rows, once for the cells.
        medidor_.Esperar(2 * lineas_.Tamano());
        if (!hoja_.EnOrden()) {
            orden_.emplace(kTablaPorByte * lineas_.Tamano());
            orden_->Leer(hoja_);
        }
    }

  protected:
    const FilaLeida* SiguienteLeida() override {
        return orden_ ? orden_->Siguiente() : hoja_.Siguiente();
    }
    std::string_view Compartida(std::uint32_t) override {
        throw Error("una celda remite a un texto compartido que no existe");
    }

  private:
    MedidorLectura medidor_;
    LineasArchivo lineas_;
    HojaSylk hoja_;
    std::optional<FilasOrdenadas> orden_;
};

}  // namespace

std::unique_ptr<FuenteFilas> AbrirLibroSylk(const std::string& ruta,
                                            const ConfiguracionRegional& regional,
                                            ProgresoLectura* progreso) {
    return AbrirConMensaje(ruta, [&]() -> std::unique_ptr<FuenteFilas> {
        ExigirArchivoComun(ruta);
        return std::make_unique<FuenteSylk>(ruta, regional, progreso);
    });
}

}  // namespace manifiesto
