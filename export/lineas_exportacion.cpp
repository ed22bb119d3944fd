#include "export/lineas_exportacion.h"

#include <cstdint>
#include <cstring>

#include "export/numero_exportacion.h"

namespace manifiesto {
namespace {

enum Sub { kPais, kCiudad, kMaster, kConsignatario, kBultos, kKilos, kDescripcion, kEmbarcador };

constexpr std::uint64_t kUnos = 0x0101010101010101ULL;
constexpr std::uint64_t kAltos = 0x8080808080808080ULL;

// Whether any of the eight bytes is a double quote, a CR or a LF: a byte that equals one of
// them turns to zero under its XOR, and a zero byte sets its high bit in (y - 1) & ~y. The
// three tests are one expression, without a branch between them.
constexpr bool HayEspecial(std::uint64_t ocho) {
    const std::uint64_t comillas = ocho ^ (kUnos * '"');
    const std::uint64_t retornos = ocho ^ (kUnos * '\r');
    const std::uint64_t saltos = ocho ^ (kUnos * '\n');
    return (((comillas - kUnos) & ~comillas) | ((retornos - kUnos) & ~retornos) |
            ((saltos - kUnos) & ~saltos)) &
           kAltos;
}

// The room a quoted value can take at most: each byte doubled, its quotes and its comma.
constexpr std::size_t Espacio(std::string_view valor) {
    return 2 * valor.size() + 3;
}

std::string_view Recortada(std::string_view valor) {
    while (!valor.empty() && static_cast<unsigned char>(valor.front()) <= 0x20)
        valor.remove_prefix(1);
    while (!valor.empty() && static_cast<unsigned char>(valor.back()) <= 0x20)
        valor.remove_suffix(1);
    return valor;
}

// One line appended to its file's bytes. The room it can take at most is made first, so that
// the fields are written through a pointer without a check per piece; what is left over goes
// when the line is done.
class Linea {
  public:
    Linea(std::string& destino, std::size_t espacio) : destino_(destino) {
        const std::size_t inicio = destino_.size();
        destino_.resize(inicio + espacio);
        p_ = destino_.data() + inicio;
    }
    ~Linea() { destino_.resize(static_cast<std::size_t>(p_ - destino_.data())); }
    Linea(const Linea&) = delete;
    Linea& operator=(const Linea&) = delete;

    Linea& Texto(std::string_view valor) {
        Separar();
        *p_++ = '"';
        Copiar(valor);
        *p_++ = '"';
        return *this;
    }
    Linea& Recortado(std::string_view valor) { return Texto(Recortada(valor)); }
    // Pais and Ciudad trimmed, a blank between them, and the whole trimmed once more: the
    // blank goes when either is empty.
    Linea& Lugar(std::string_view pais, std::string_view ciudad) {
        pais = Recortada(pais);
        ciudad = Recortada(ciudad);
        Separar();
        *p_++ = '"';
        Copiar(pais);
        if (!pais.empty() && !ciudad.empty())
            *p_++ = ' ';
        Copiar(ciudad);
        *p_++ = '"';
        return *this;
    }
    // Constant fields, with their quotes and the commas before and between them.
    Linea& Literal(std::string_view texto) {
        std::memcpy(p_, texto.data(), texto.size());
        p_ += texto.size();
        primero_ = false;
        return *this;
    }
    Linea& Numero(double valor) {
        Separar();
        p_ = EscribirNumero(p_, valor);
        return *this;
    }

  private:
    void Separar() {
        if (!primero_)
            *p_++ = ',';
        primero_ = false;
    }
    // A value between its quotes: inner quotes doubled, CR and LF made blanks. Nearly every
    // value holds none of them: eight bytes are copied at a time, and only a word that holds
    // one is taken apart.
    void Copiar(std::string_view valor) {
        const char* origen = valor.data();
        const char* const fin = origen + valor.size();
        while (fin - origen >= 8) {
            std::uint64_t ocho;
            std::memcpy(&ocho, origen, 8);
            if (HayEspecial(ocho))
                break;
            std::memcpy(p_, &ocho, 8);
            p_ += 8;
            origen += 8;
        }
        if (origen != fin && fin - origen < 8 && fin - valor.data() >= 8) {
            // The last bytes: the word that ends with the value, over bytes already copied.
            std::uint64_t ocho;
            std::memcpy(&ocho, fin - 8, 8);
            if (!HayEspecial(ocho)) {
                p_ += fin - origen;
                std::memcpy(p_ - 8, &ocho, 8);
                return;
            }
        }
        for (; origen != fin; ++origen) {
            const char c = *origen;
            if (c == '"') {
                *p_++ = '"';
                *p_++ = '"';
            } else {
                *p_++ = c == '\r' || c == '\n' ? ' ' : c;
            }
        }
    }

    std::string& destino_;
    char* p_ = nullptr;
    bool primero_ = true;
};

}  // namespace

void AgregarLineaManifiesto(std::string& destino, std::string_view vuelo, Direccion direccion,
                            std::string_view lugar, std::string_view textoFecha) {
    const bool ingreso = direccion == Direccion::Ingreso;
    Linea linea(destino, 2 * Espacio(vuelo) + Espacio(lugar) + Espacio(textoFecha) + 48);
    linea.Texto(vuelo).Literal(ingreso ? R"(,"13")" : R"(,"12")").Texto(vuelo).Literal(R"(,"","")");
    if (ingreso) {
        linea.Texto(lugar).Literal(R"(,"UY MVD","")");
    } else {
        linea.Literal(R"(,"UY MVD")").Texto(lugar).Literal(R"(,"UY MVD")");
    }
    linea.Literal(R"(,"0")").Texto(textoFecha);
}

void AgregarLineaGuia(std::string& destino, std::string_view vuelo, Direccion direccion,
                      const GuiaExportada& guia) {
    const auto& s = guia.subItems;
    Linea linea(destino, Espacio(vuelo) + Espacio(guia.numero) + Espacio(s[kEmbarcador]) +
                             Espacio(s[kConsignatario]) + Espacio(s[kPais]) + Espacio(s[kCiudad]) +
                             Espacio(s[kMaster]) + 64);
    linea.Texto(vuelo).Recortado(guia.numero).Literal(R"(,"1")");
    linea.Recortado(s[kEmbarcador]).Recortado(s[kConsignatario]);
    if (direccion == Direccion::Ingreso) {
        linea.Lugar(s[kPais], s[kCiudad]).Literal(R"(,"UY MVD")");
    } else {
        linea.Literal(R"(,"UY MVD")").Lugar(s[kPais], s[kCiudad]);
    }
    linea.Literal(R"(,"","","","","")").Texto(s[kMaster]).Literal(R"(,"","","","")");
}

void AgregarLineaMercaderia(std::string& destino, std::string_view vuelo, const GuiaExportada& guia,
                            double bultos, double kilos) {
    const auto& s = guia.subItems;
    Linea linea(destino, Espacio(vuelo) + Espacio(guia.numero) + Espacio(s[kDescripcion]) +
                             2 * kLargoMaximoNumero + 64);
    linea.Texto(vuelo).Recortado(guia.numero).Literal(R"(,"1")").Numero(bultos);
    linea.Literal(R"(,"PCS","KGM")").Numero(kilos).Recortado(s[kDescripcion]);
    linea.Literal(R"(,"","","S/M","","","","2089")");
}

std::string LineaManifiesto(std::string_view vuelo, Direccion direccion, std::string_view lugar,
                            std::string_view textoFecha) {
    std::string linea;
    AgregarLineaManifiesto(linea, vuelo, direccion, lugar, textoFecha);
    return linea;
}

std::string LineaGuia(std::string_view vuelo, Direccion direccion, const GuiaExportada& guia) {
    std::string linea;
    AgregarLineaGuia(linea, vuelo, direccion, guia);
    return linea;
}

std::string LineaMercaderia(std::string_view vuelo, const GuiaExportada& guia, double bultos,
                            double kilos) {
    std::string linea;
    AgregarLineaMercaderia(linea, vuelo, guia, bultos, kilos);
    return linea;
}

}  // namespace manifiesto
