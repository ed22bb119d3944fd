#include "export/lineas_exportacion.h"

#include <cstdint>
#include <cstring>

#include "base/texto.h"
#include "export/numero_exportacion.h"

namespace manifiesto {
namespace {

enum Sub { kPais, kCiudad, kMaster, kConsignatario, kBultos, kKilos, kDescripcion, kEmbarcador };

// How many bytes from the start of a value need no change: those before its first double
// quote, CR or LF. Values are read eight bytes at a time, since nearly all have none.
std::size_t Limpios(std::string_view valor) {
    constexpr std::uint64_t kUnos = 0x0101010101010101ULL;
    constexpr std::uint64_t kAltos = 0x8080808080808080ULL;
    const auto hayByte = [](std::uint64_t x, char c) {
        const std::uint64_t y = x ^ (kUnos * static_cast<unsigned char>(c));
        return ((y - kUnos) & ~y & kAltos) != 0;
    };
    std::size_t i = 0;
    for (; i + 8 <= valor.size(); i += 8) {
        std::uint64_t ocho;
        std::memcpy(&ocho, valor.data() + i, 8);
        if (hayByte(ocho, '"') || hayByte(ocho, '\r') || hayByte(ocho, '\n'))
            break;
    }
    while (i < valor.size() && valor[i] != '"' && valor[i] != '\r' && valor[i] != '\n')
        ++i;
    return i;
}

class Linea {
  public:
    explicit Linea(std::string& destino) : texto_(destino) {}
    Linea& Texto(std::string_view valor) {
        texto_.append(primero_ ? "\"" : ",\"", primero_ ? 1 : 2);
        primero_ = false;
        // Most values hold nothing to change: copy them whole.
        const std::size_t limpio = Limpios(valor);
        texto_.append(valor.data(), limpio);
        for (const char c : valor.substr(limpio)) {
            if (c == '"') {
                texto_ += "\"\"";
            } else if (c == '\r' || c == '\n') {
                texto_ += ' ';
            } else {
                texto_ += c;
            }
        }
        texto_ += '"';
        return *this;
    }
    Linea& Recortado(std::string_view valor) {
        while (!valor.empty() && static_cast<unsigned char>(valor.front()) <= 0x20)
            valor.remove_prefix(1);
        while (!valor.empty() && static_cast<unsigned char>(valor.back()) <= 0x20)
            valor.remove_suffix(1);
        return Texto(valor);
    }
    Linea& Vacios(int cantidad) {
        static constexpr std::string_view kVacios = R"(,"","","","","","")";
        Separar();
        texto_ += "\"\"";
        texto_.append(kVacios.data(), static_cast<std::size_t>(3 * (cantidad - 1)));
        return *this;
    }
    // A value of this system's own, which holds nothing to change.
    Linea& Constante(std::string_view valor) {
        texto_.append(primero_ ? "\"" : ",\"", primero_ ? 1 : 2);
        primero_ = false;
        texto_ += valor;
        texto_ += '"';
        return *this;
    }
    Linea& Numero(double valor) {
        Separar();
        AgregarNumero(texto_, valor);
        return *this;
    }

  private:
    void Separar() {
        if (!primero_)
            texto_ += ',';
        primero_ = false;
    }
    std::string& texto_;
    bool primero_ = true;
};

std::string LugarDeFila(const GuiaExportada& guia) {
    return Recortar(Recortar(guia.subItems[kPais]) + " " + Recortar(guia.subItems[kCiudad]));
}

}  // namespace

void AgregarLineaManifiesto(std::string& destino, std::string_view vuelo, Direccion direccion,
                            std::string_view lugar, std::string_view textoFecha) {
    const bool ingreso = direccion == Direccion::Ingreso;
    Linea(destino)
        .Texto(vuelo)
        .Constante(ingreso ? "13" : "12")
        .Texto(vuelo)
        .Vacios(2)
        .Texto(ingreso ? lugar : kLugarPropio)
        .Texto(ingreso ? kLugarPropio : lugar)
        .Texto(ingreso ? std::string_view{} : kLugarPropio)
        .Constante("0")
        .Texto(textoFecha);
}

void AgregarLineaGuia(std::string& destino, std::string_view vuelo, Direccion direccion,
                      const GuiaExportada& guia) {
    const bool ingreso = direccion == Direccion::Ingreso;
    const std::string lugar = LugarDeFila(guia);
    Linea(destino)
        .Texto(vuelo)
        .Recortado(guia.numero)
        .Constante("1")
        .Recortado(guia.subItems[kEmbarcador])
        .Recortado(guia.subItems[kConsignatario])
        .Texto(ingreso ? std::string_view(lugar) : kLugarPropio)
        .Texto(ingreso ? kLugarPropio : std::string_view(lugar))
        .Vacios(5)
        .Texto(guia.subItems[kMaster])
        .Vacios(4);
}

void AgregarLineaMercaderia(std::string& destino, std::string_view vuelo, const GuiaExportada& guia,
                            double bultos, double kilos) {
    Linea(destino)
        .Texto(vuelo)
        .Recortado(guia.numero)
        .Constante("1")
        .Numero(bultos)
        .Constante("PCS")
        .Constante("KGM")
        .Numero(kilos)
        .Recortado(guia.subItems[kDescripcion])
        .Vacios(2)
        .Constante("S/M")
        .Vacios(3)
        .Constante("2089");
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
