#include "import/xlsx/hoja_xlsx.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>

#include "base/error.h"
#include "base/texto.h"
#include "import/xlsx/escaner_xml.h"
#include "import/xlsx/escapes_xlsx.h"
#include "import/xlsx/fecha_iso.h"
#include "import/xlsx/referencia_celda.h"
#include "import/xlsx/xml_parte.h"

namespace manifiesto::xlsx {

namespace {

constexpr std::uint32_t kPrimeraFilaLeida = 5;
// Columns A, D, F, I, K, L, M, N, O as bits.
constexpr std::uint32_t kColumnasLeidas =
    1u << 1 | 1u << 4 | 1u << 6 | 1u << 9 | 1u << 11 | 1u << 12 | 1u << 13 | 1u << 14 | 1u << 15;
constexpr double kDias1904 = 1462;

enum class Elemento : std::uint8_t { Otro, Datos, Fila, Celda, V, Is, Corrida, T };
enum class TipoCelda : std::uint8_t {
    Numero,
    Compartida,
    Formula,
    EnLinea,
    Booleano,
    Error,
    Fecha
};

std::string Ubicacion(std::uint32_t fila, std::uint32_t columna) {
    std::string letras;
    for (std::uint32_t c = columna; c > 0; c = (c - 1) / 26) {
        letras.insert(letras.begin(), static_cast<char>('A' + (c - 1) % 26));
    }
    return letras + std::to_string(fila);
}

std::optional<TipoCelda> LeerTipo(std::string_view t) {
    if (t.empty() || t == "n")
        return TipoCelda::Numero;
    if (t == "s")
        return TipoCelda::Compartida;
    if (t == "str")
        return TipoCelda::Formula;
    if (t == "inlineStr")
        return TipoCelda::EnLinea;
    if (t == "b")
        return TipoCelda::Booleano;
    if (t == "e")
        return TipoCelda::Error;
    if (t == "d")
        return TipoCelda::Fecha;
    return std::nullopt;
}

class ManejadorHoja : public ManejadorXml {
  public:
    ManejadorHoja(const std::vector<bool>& estilosFecha, bool fecha1904, CeldasHoja& celdas)
        : estilosFecha_(estilosFecha), fecha1904_(fecha1904), celdas_(celdas) {
        pila_.reserve(16);
        PedirTexto(false);
    }

    void Inicio(std::string_view nombre, const char** atributos) override {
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
                    IniciarFila(atributos);
                }
                break;
            case Elemento::Fila:
                if (nombre == "c") {
                    e = Elemento::Celda;
                    IniciarCelda(atributos);
                }
                break;
            case Elemento::Celda:
                if (nombre == "v") {
                    e = Elemento::V;
                    if (guardar_)
                        Capturar(&valor_);
                } else if (nombre == "is") {
                    e = Elemento::Is;
                    tieneIs_ = true;
                }
                break;
            case Elemento::Is:
                if (nombre == "r")
                    e = Elemento::Corrida;
                [[fallthrough]];
            case Elemento::Corrida:
                if (nombre == "t") {
                    e = Elemento::T;
                    if (guardar_)
                        Capturar(&textoIs_);
                }
                break;
            default:
                break;
        }
        pila_.push_back(e);
    }

    void Fin(std::string_view) override {
        const Elemento e = pila_.back();
        pila_.pop_back();
        if (e == Elemento::V || e == Elemento::T) {
            Capturar(nullptr);
        } else if (e == Elemento::Celda) {
            if (guardar_)
                TerminarCelda();
            guardar_ = false;
        }
    }

    void Texto(std::string_view texto) override {
        if (destino_ == nullptr)
            return;
        if (destino_->size() + texto.size() > kTextoMaximoCelda) {
            throw Error("la celda " + Ubicacion(filaCelda_, columna_) +
                        " tiene un texto desmedido (más de 32 MiB)");
        }
        destino_->append(texto);
    }

  private:
    void Capturar(std::string* destino) {
        destino_ = destino;
        PedirTexto(destino != nullptr);
    }

    void IniciarFila(const char** atributos) {
        const char* r = nullptr;
        for (const char** a = atributos; a[0] != nullptr; a += 2) {
            if (a[0][0] == 'r' && a[0][1] == '\0')
                r = a[1];
        }
        if (r != nullptr) {
            const auto fila = LeerNumeroFila(r);
            if (!fila)
                throw Error("la hoja tiene un número de fila no válido («" + std::string(r) + "»)");
            fila_ = *fila;
        } else {
            if (fila_ >= kUltimaFila)
                throw Error("la hoja tiene filas más allá de la 1048576");
            ++fila_;
        }
        columna_ = 0;
    }

    void IniciarCelda(const char** atributos) {
        const char* r = nullptr;
        const char* t = nullptr;
        const char* s = nullptr;
        // Unqualified attributes, as the schema has them; compared without strlen, since this
        // runs for every cell of the sheet.
        for (const char** a = atributos; a[0] != nullptr; a += 2) {
            if (a[0][0] == '\0' || a[0][1] != '\0')
                continue;
            switch (a[0][0]) {
                case 'r':
                    r = a[1];
                    break;
                case 't':
                    t = a[1];
                    break;
                case 's':
                    s = a[1];
                    break;
                default:
                    break;
            }
        }
        std::uint32_t fila = fila_;
        if (r != nullptr) {
            const auto ref = LeerReferencia(r);
            if (!ref) {
                throw Error("la hoja tiene una referencia de celda fuera de A1:XFD1048576 («" +
                            std::string(r) + "»)");
            }
            fila = ref->fila;
            columna_ = ref->columna;
        } else {
            if (fila == 0 || columna_ >= kUltimaColumna) {
                throw Error("la hoja tiene una celda fuera de A1:XFD1048576");
            }
            ++columna_;
        }
        filaCelda_ = fila;
        guardar_ = CeldaLegible(fila, columna_);
        if (!guardar_)
            return;
        const auto tipo = LeerTipo(t == nullptr ? "" : t);
        if (!tipo) {
            throw Error("la celda " + Ubicacion(fila, columna_) + " tiene un tipo desconocido («" +
                        std::string(t) + "»)");
        }
        tipo_ = *tipo;
        estilo_ = 0;
        if (s != nullptr) {
            const std::string_view v(s);
            std::from_chars(v.data(), v.data() + v.size(), estilo_);
        }
        valor_.clear();
        textoIs_.clear();
        tieneIs_ = false;
    }

    bool EsFecha() const { return estilo_ < estilosFecha_.size() && estilosFecha_[estilo_]; }

    [[noreturn]] void ValorInvalido(std::string_view valor) const {
        throw Error("la celda " + Ubicacion(filaCelda_, columna_) + " tiene un valor no válido («" +
                    std::string(valor.substr(0, 40)) + "»)");
    }

    void TerminarCelda() {
        switch (tipo_) {
            case TipoCelda::Numero: {
                const std::string v = Recortar(valor_);
                if (v.empty())
                    return;  // a formula with no cached value
                double numero = 0;
                const auto [fin, ec] = std::from_chars(v.data(), v.data() + v.size(), numero);
                if (ec != std::errc() || fin != v.data() + v.size() || !std::isfinite(numero)) {
                    ValorInvalido(v);
                }
                if (EsFecha()) {
                    celdas_.AgregarNumero(filaCelda_, columna_, CeldasHoja::Tipo::Fecha,
                                          fecha1904_ ? numero + kDias1904 : numero);
                } else {
                    celdas_.AgregarNumero(filaCelda_, columna_, CeldasHoja::Tipo::Numero, numero);
                }
                return;
            }
            case TipoCelda::Compartida: {
                const std::string v = Recortar(valor_);
                if (v.empty())
                    return;
                std::uint32_t indice = 0;
                const auto [fin, ec] = std::from_chars(v.data(), v.data() + v.size(), indice);
                if (ec != std::errc() || fin != v.data() + v.size())
                    ValorInvalido(v);
                celdas_.AgregarCompartida(filaCelda_, columna_, indice);
                return;
            }
            case TipoCelda::Formula:
            case TipoCelda::EnLinea: {
                std::string& texto = tieneIs_ ? textoIs_ : valor_;
                DecodificarEscapes(texto);
                if (!texto.empty())
                    celdas_.AgregarTexto(filaCelda_, columna_, texto);
                return;
            }
            case TipoCelda::Booleano: {
                const std::string v = Recortar(valor_);
                if (v.empty())
                    return;
                celdas_.AgregarNumero(filaCelda_, columna_, CeldasHoja::Tipo::Booleano,
                                      v == "0" || v == "false" ? 0 : 1);
                return;
            }
            case TipoCelda::Error:
                celdas_.AgregarNumero(filaCelda_, columna_, CeldasHoja::Tipo::Error, 0);
                return;
            case TipoCelda::Fecha: {
                const std::string v = Recortar(valor_);
                if (v.empty())
                    return;
                const auto serial = SerialDeFechaIso(v);
                if (!serial)
                    ValorInvalido(v);
                // Stored as the number it stands for; the cell's format says whether it shows
                // as a date, as for any other number.
                if (EsFecha()) {
                    celdas_.AgregarNumero(filaCelda_, columna_, CeldasHoja::Tipo::Fecha, *serial);
                } else {
                    celdas_.AgregarNumero(filaCelda_, columna_, CeldasHoja::Tipo::Numero,
                                          fecha1904_ ? *serial - kDias1904 : *serial);
                }
                return;
            }
        }
    }

    const std::vector<bool>& estilosFecha_;
    const bool fecha1904_;
    CeldasHoja& celdas_;
    std::vector<Elemento> pila_;
    std::uint32_t fila_ = 0;
    std::uint32_t columna_ = 0;
    std::uint32_t filaCelda_ = 0;
    bool guardar_ = false;
    TipoCelda tipo_ = TipoCelda::Numero;
    std::uint32_t estilo_ = 0;
    bool tieneIs_ = false;
    std::string valor_;
    std::string textoIs_;
    std::string* destino_ = nullptr;
};

}  // namespace

bool CeldaLegible(std::uint32_t fila, std::uint32_t columna) {
    return fila >= kPrimeraFilaLeida && columna < 32 && ((kColumnasLeidas >> columna) & 1u) != 0;
}

void LeerHoja(ArchivoZip& archivo, const std::string& parteHoja,
              const std::vector<bool>& estilosFecha, bool fecha1904, CeldasHoja& celdas) {
    auto parte = archivo.Abrir(parteHoja);
    // A kept cell takes some 36 bytes of sheet XML in the manifests airlines send; the cap keeps
    // a lying size from reserving much (untouched reserved pages cost no memory anyway).
    celdas.Reservar(static_cast<std::size_t>(
        std::min<std::uint64_t>(parte->TamanioDeclarado() / 32, std::uint64_t{4} << 20)));
    LeerHojaDe(*parte, estilosFecha, fecha1904, celdas);
}

void LeerHojaDe(FuenteBytes& fuente, const std::vector<bool>& estilosFecha, bool fecha1904,
                CeldasHoja& celdas, bool conExpat) {
    ManejadorHoja manejador(estilosFecha, fecha1904, celdas);
    if (conExpat) {
        AnalizarXml(fuente, manejador);
    } else {
        EscanearXml(fuente, manejador);
    }
}

}  // namespace manifiesto::xlsx
