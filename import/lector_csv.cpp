#include "import/lector_csv.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <limits>
#include <vector>

#include "base/error.h"
#include "base/utf8.h"
#include "base/windows_1252.h"
#include "import/archivo_libro.h"
#include "import/mensaje_libro.h"
#include "import/texto_numero.h"

namespace manifiesto {

namespace {

constexpr std::size_t kBloque = std::size_t{64} << 10;
// A row larger than this is a quote left open, which would otherwise take the rest of the file
// into one field; a manifest row is a few hundred bytes.
constexpr std::size_t kTopeFila = std::size_t{32} << 20;

bool EsDigito(char c) {
    return c >= '0' && c <= '9';
}

// The number a field reads as, the way the spreadsheet program reads a typed number: blanks
// around it, a sign, groups of thousands, the decimal separator, an exponent. Whole numbers
// written with a leading zero ("045", an airline's prefix) or with more than 15 digits (a
// long reference) are identifiers, and stay text: as numbers they would lose their digits.
bool NumeroDeCampo(std::string_view campo, const ConfiguracionRegional& regional, double& numero) {
    const auto primero = campo.find_first_not_of(' ');
    if (primero == std::string_view::npos)
        return false;
    campo = campo.substr(primero, campo.find_last_not_of(' ') - primero + 1);
    const std::string_view decimal = regional.separadorDecimal;
    // A thousands separator that is also the decimal one cannot be told apart: none then.
    const std::string_view miles = regional.separadorMiles == regional.separadorDecimal
                                       ? std::string_view()
                                       : std::string_view(regional.separadorMiles);

    char c[64];  // the number as from_chars reads it
    std::size_t largo = 0;
    const auto poner = [&](char x) {
        if (largo == sizeof c)
            return false;
        c[largo++] = x;
        return true;
    };
    std::size_t i = 0;
    if (campo[i] == '+' || campo[i] == '-') {
        if (campo[i] == '-')
            poner('-');
        ++i;
    }
    const std::size_t inicioEnteros = largo;
    std::size_t enteros = 0;
    std::size_t enGrupo = 0;
    bool agrupado = false;
    while (i < campo.size()) {
        if (EsDigito(campo[i])) {
            if (!poner(campo[i]))
                return false;
            ++enteros;
            ++enGrupo;
            ++i;
        } else if (!miles.empty() && enteros > 0 && campo.substr(i).starts_with(miles) &&
                   (agrupado ? enGrupo == 3 : enGrupo <= 3)) {
            agrupado = true;
            enGrupo = 0;
            i += miles.size();
        } else {
            break;
        }
    }
    if (agrupado && enGrupo != 3)
        return false;
    if (enteros > 1 && c[inicioEnteros] == '0')
        return false;
    std::size_t decimales = 0;
    if (!decimal.empty() && campo.substr(i).starts_with(decimal)) {
        i += decimal.size();
        if (!poner('.'))
            return false;
        for (; i < campo.size() && EsDigito(campo[i]); ++i, ++decimales) {
            if (!poner(campo[i]))
                return false;
        }
    }
    if (enteros + decimales == 0)
        return false;
    bool exponente = false;
    if (i < campo.size() && (campo[i] == 'e' || campo[i] == 'E')) {
        ++i;
        poner('e');
        if (i < campo.size() && (campo[i] == '+' || campo[i] == '-'))
            poner(campo[i++]);
        for (; i < campo.size() && EsDigito(campo[i]); ++i) {
            exponente = true;
            if (!poner(campo[i]))
                return false;
        }
        if (!exponente)
            return false;
    }
    if (i != campo.size())
        return false;
    if (!exponente && decimales == 0 && enteros > 15)
        return false;
    const auto [fin, error] = std::from_chars(c, c + largo, numero);
    return error == std::errc() && fin == c + largo && std::isfinite(numero);
}

class FilaCsv final : public FilaHoja {
  public:
    explicit FilaCsv(const ConfiguracionRegional& regional) : regional_(regional) {}

    void Poner(std::uint32_t numero, const std::vector<std::string>& campos, std::size_t cuantos) {
        numero_ = numero;
        campos_ = &campos;
        cuantos_ = cuantos;
    }

    std::string_view Texto(std::int32_t columna) override {
        if (columna < 1 || static_cast<std::size_t>(columna) > cuantos_)
            return {};
        return TextoDeCampo((*campos_)[static_cast<std::size_t>(columna) - 1], regional_, texto_);
    }

  private:
    const ConfiguracionRegional& regional_;
    const std::vector<std::string>* campos_ = nullptr;
    std::size_t cuantos_ = 0;
    std::string texto_;
};

class FuenteCsv final : public FuenteFilas {
  public:
    FuenteCsv(std::string ruta, ConfiguracionRegional regional, ProgresoLectura* progreso)
        : ruta_(std::move(ruta)),
          regional_(std::move(regional)),
          medidor_(progreso),
          archivo_(RutaDeLibro(ruta_), std::ios::binary),
          bloque_(std::make_unique<char[]>(kBloque)),
          fila_(regional_) {
        if (!archivo_)
            throw Error(MensajeLibro(ruta_, MotivoSinAbrir(ruta_)));
        std::error_code error;
        const auto tamano = std::filesystem::file_size(RutaDeLibro(ruta_), error);
        if (!error)
            medidor_.Esperar(tamano);
        const std::string_view separador = regional_.separadorLista;
        separador_ = separador.size() == 1 ? separador[0] : ',';
        // Excel's "Unicode text" is UTF-16 with its byte-order mark, tab-separated: read as the
        // same text in UTF-8.
        char bom[2] = {};
        archivo_.read(bom, 2);
        if (archivo_.gcount() == 2 && (bom[0] == '\xFF' || bom[0] == '\xFE') &&
            bom[1] == (bom[0] == '\xFF' ? '\xFE' : '\xFF')) {
            utf16_ = true;
            utf16Be_ = bom[0] == '\xFE';
            codificacion_ = Codificacion::Utf8;
            medidor_.Sumar(2);
        } else {
            archivo_.clear();
            archivo_.seekg(0);
        }
        Recargar();
        ElegirSeparador();
    }

    FilaHoja* Siguiente() override {
        while (!terminada_) {
            if (!LeerFila()) {
                terminada_ = true;
                break;
            }
            if (numero_ == std::numeric_limits<std::uint32_t>::max())
                throw Error(MensajeLibro(ruta_, "el archivo tiene demasiadas filas"));
            ++numero_;
            // The walk is handed the rows that hold something, as a sheet's rows with cells.
            if (std::all_of(campos_.begin(),
                            campos_.begin() + static_cast<std::ptrdiff_t>(cuantos_),
                            [](const std::string& c) { return c.empty(); }))
                continue;
            for (std::size_t i = 0; i < cuantos_; ++i)
                Decodificar(campos_[i]);
            fila_.Poner(numero_, campos_, cuantos_);
            return &fila_;
        }
        return nullptr;
    }

  private:
    enum class Codificacion { PorVer, Utf8, Ansi };

    void Recargar() {
        pos_ = 0;
        fin_ = 0;
        if (agotado_)
            return;
        if (utf16_) {
            RecargarUtf16();
            return;
        }
        archivo_.read(bloque_.get(), static_cast<std::streamsize>(kBloque));
        fin_ = static_cast<std::size_t>(archivo_.gcount());
        if (archivo_.bad())
            throw Error(MensajeLibro(ruta_, "no se pudo leer el archivo hasta el final"));
        if (fin_ < kBloque)
            agotado_ = true;
        medidor_.Sumar(fin_);
    }

    // A UTF-16 unit takes three bytes in UTF-8 at most: a third of the block's bytes are read,
    // a character cut at the end of them waits for the next.
    void RecargarUtf16() {
        constexpr std::size_t kCrudos = kBloque / 3 & ~std::size_t{1};
        const std::size_t previos = restoUtf16_.size();
        restoUtf16_.resize(previos + kCrudos);
        archivo_.read(restoUtf16_.data() + previos, static_cast<std::streamsize>(kCrudos));
        const auto leidos = static_cast<std::size_t>(archivo_.gcount());
        if (archivo_.bad())
            throw Error(MensajeLibro(ruta_, "no se pudo leer el archivo hasta el final"));
        medidor_.Sumar(leidos);
        std::size_t usables = previos + leidos;
        if (leidos < kCrudos) {
            agotado_ = true;
        } else {
            usables &= ~std::size_t{1};
            const auto alta = [&](std::size_t i) {
                const auto a = static_cast<unsigned char>(restoUtf16_[i]);
                const auto b = static_cast<unsigned char>(restoUtf16_[i + 1]);
                const unsigned unidad = utf16Be_ ? (a << 8 | b) : (b << 8 | a);
                return unidad >= 0xD800 && unidad <= 0xDBFF;
            };
            if (usables >= 2 && alta(usables - 2))
                usables -= 2;
        }
        const std::string texto =
            Utf16BytesAUtf8(std::string_view(restoUtf16_).substr(0, usables), utf16Be_);
        restoUtf16_.erase(0, usables);
        if (agotado_)
            restoUtf16_.clear();
        std::copy(texto.begin(), texto.end(), bloque_.get());
        fin_ = texto.size();
        // A block that gave nothing (a surrogate waiting for its pair) is not the end.
        if (fin_ == 0 && !agotado_)
            RecargarUtf16();
    }

    bool Tomar(char& c) {
        if (pos_ == fin_) {
            Recargar();
            if (fin_ == 0)
                return false;
        }
        c = bloque_[pos_++];
        return true;
    }

    bool Mirar(char& c) {
        if (pos_ == fin_) {
            Recargar();
            if (fin_ == 0)
                return false;
        }
        c = bloque_[pos_];
        return true;
    }

    // The byte-order mark, then the separator as the first line shows it.
    void ElegirSeparador() {
        std::string_view inicio(bloque_.get(), fin_);
        if (inicio.starts_with("\xEF\xBB\xBF")) {
            codificacion_ = Codificacion::Utf8;
            pos_ = 3;
            inicio.remove_prefix(3);
        }
        std::string_view linea = inicio.substr(0, inicio.find('\n'));
        if (linea.ends_with('\r'))
            linea.remove_suffix(1);
        // The spreadsheet program takes a first line "sep=;" as the separator and not as a row.
        if (linea.size() == 5 && linea.starts_with("sep=")) {
            separador_ = linea[4];
            const auto salto = inicio.find('\n');
            pos_ += salto == std::string_view::npos ? inicio.size() : salto + 1;
            return;
        }
        if (linea.find(separador_) == std::string_view::npos &&
            linea.find('\t') != std::string_view::npos)
            separador_ = '\t';
    }

    std::string& NuevoCampo() {
        if (cuantos_ == campos_.size())
            campos_.emplace_back();
        std::string& campo = campos_[cuantos_++];
        VaciarCampo(campo);
        return campo;
    }

    static void VaciarCampo(std::string& texto) {
        // A large field's memory goes with its row, so that one long row does not stay held.
        if (texto.capacity() > (std::size_t{64} << 10))
            std::string().swap(texto);
        else
            texto.clear();
    }

    void Anadir(std::string& campo, char c) {
        if (++bytesFila_ > kTopeFila)
            throw Error(MensajeLibro(
                ruta_, "la fila " + std::to_string(numero_ + 1) +
                           " del archivo pasa de 32 MiB; puede que falte cerrar unas comillas"));
        campo += c;
    }

    // One line of fields, into campos_; false at the end of the file.
    bool LeerFila() {
        cuantos_ = 0;
        bytesFila_ = 0;
        char c = 0;
        if (!Tomar(c))
            return false;
        std::string* campo = &NuevoCampo();
        for (;;) {
            if (c == '"') {
                // Quoted: separators and line breaks are the field's own; "" is a quote.
                for (;;) {
                    if (!Tomar(c))
                        return true;  // a quote left open ends at the end of the file
                    if (c == '"') {
                        if (!Tomar(c))
                            return true;
                        if (c != '"')
                            break;
                    } else if (c == '\r') {
                        // A cell's line break is a line feed.
                        char siguiente = 0;
                        if (Mirar(siguiente) && siguiente == '\n')
                            continue;
                    }
                    Anadir(*campo, c);
                }
            }
            // Unquoted, or what follows the closing quote, which is kept as it is.
            for (;;) {
                if (c == separador_) {
                    campo = &NuevoCampo();
                    if (!Tomar(c))
                        return true;
                    break;
                }
                if (c == '\n')
                    return true;
                if (c == '\r') {
                    char siguiente = 0;
                    if (Mirar(siguiente) && siguiente == '\n')
                        Tomar(siguiente);
                    return true;
                }
                Anadir(*campo, c);
                if (!Tomar(c))
                    return true;
            }
        }
    }

    // The field's bytes to UTF-8. The first letter beyond ASCII tells the file's encoding:
    // UTF-8 when it is well formed there, else the ANSI code page (Windows-1252, Uruguay's).
    // A stray byte in a UTF-8 file is read by the code page rather than lost.
    void Decodificar(std::string& campo) {
        campo.resize(std::min(campo.size(), campo.find('\0')));
        const auto alto = std::find_if(campo.begin(), campo.end(), [](char c) {
            return static_cast<unsigned char>(c) >= 0x80;
        });
        if (alto == campo.end())
            return;
        if (codificacion_ == Codificacion::PorVer) {
            auto posicion = static_cast<std::size_t>(alto - campo.begin());
            codificacion_ = BienFormado(campo, posicion) ? Codificacion::Utf8 : Codificacion::Ansi;
        }
        if (codificacion_ == Codificacion::Ansi) {
            campo = Windows1252AUtf8(campo);
            return;
        }
        bool todoBien = true;
        for (std::size_t p = 0; p < campo.size() && todoBien;)
            todoBien = BienFormado(campo, p);
        if (todoBien)
            return;
        std::string utf8;
        utf8.reserve(campo.size() + 8);
        for (std::size_t p = 0; p < campo.size();) {
            const std::size_t antes = p;
            if (BienFormado(campo, p))
                utf8.append(campo, antes, p - antes);
            else
                AnadirUtf8(utf8, CaracterWindows1252(static_cast<unsigned char>(campo[antes])));
        }
        campo = std::move(utf8);
    }

    // Reads the character at `posicion` and moves past it: false for a byte that starts no
    // well-formed sequence, which LeerUtf8 reads as U+FFFD one byte long.
    static bool BienFormado(std::string_view texto, std::size_t& posicion) {
        const std::size_t antes = posicion;
        const char32_t leido = LeerUtf8(texto, posicion);
        return !(leido == 0xFFFD && posicion - antes == 1 &&
                 static_cast<unsigned char>(texto[antes]) >= 0x80);
    }

    std::string ruta_;
    const ConfiguracionRegional regional_;
    MedidorLectura medidor_;
    std::ifstream archivo_;
    bool utf16_ = false;
    bool utf16Be_ = false;
    std::string restoUtf16_;  // bytes read and not yet converted
    std::unique_ptr<char[]> bloque_;
    std::size_t pos_ = 0;
    std::size_t fin_ = 0;
    bool agotado_ = false;
    bool terminada_ = false;
    char separador_ = ',';
    Codificacion codificacion_ = Codificacion::PorVer;
    std::vector<std::string> campos_;
    std::size_t cuantos_ = 0;
    std::size_t bytesFila_ = 0;
    std::uint32_t numero_ = 0;
    FilaCsv fila_;
};

}  // namespace

std::string_view TextoDeCampo(std::string_view campo, const ConfiguracionRegional& regional,
                              std::string& texto) {
    double numero = 0;
    if (!NumeroDeCampo(campo, regional, numero))
        return campo;
    return TextoDeNumero(numero, regional.separadorDecimal, texto);
}

std::unique_ptr<FuenteFilas> AbrirLibroCsv(const std::string& ruta,
                                           const ConfiguracionRegional& regional,
                                           ProgresoLectura* progreso) {
    return std::make_unique<FuenteCsv>(ruta, regional, progreso);
}

}  // namespace manifiesto
