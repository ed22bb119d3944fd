#include "export/lineas_exportacion.h"

#include "config/texto.h"
#include "export/numero_exportacion.h"

namespace manifiesto {
namespace {

enum Sub { kPais, kCiudad, kMaster, kConsignatario, kBultos, kKilos, kDescripcion, kEmbarcador };

class Linea {
  public:
    Linea& Texto(std::string_view valor) {
        Separar();
        texto_ += '"';
        for (const char c : valor) {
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
    Linea& Recortado(std::string_view valor) { return Texto(Recortar(valor)); }
    Linea& Vacios(int cantidad) {
        for (int i = 0; i < cantidad; ++i)
            Texto({});
        return *this;
    }
    Linea& Numero(double valor) {
        Separar();
        texto_ += EscribirNumero(valor);
        return *this;
    }
    std::string Fin() { return std::move(texto_); }

  private:
    void Separar() {
        if (!primero_)
            texto_ += ',';
        primero_ = false;
    }
    std::string texto_;
    bool primero_ = true;
};

std::string LugarDeFila(const GuiaExportada& guia) {
    return Recortar(Recortar(guia.subItems[kPais]) + " " + Recortar(guia.subItems[kCiudad]));
}

}  // namespace

std::string LineaManifiesto(std::string_view vuelo, Direccion direccion, std::string_view lugar,
                            std::string_view textoFecha) {
    const bool ingreso = direccion == Direccion::Ingreso;
    return Linea()
        .Texto(vuelo)
        .Texto(ingreso ? "13" : "12")
        .Texto(vuelo)
        .Vacios(2)
        .Texto(ingreso ? lugar : kLugarPropio)
        .Texto(ingreso ? kLugarPropio : lugar)
        .Texto(ingreso ? std::string_view{} : kLugarPropio)
        .Texto("0")
        .Texto(textoFecha)
        .Fin();
}

std::string LineaGuia(std::string_view vuelo, Direccion direccion, const GuiaExportada& guia) {
    const bool ingreso = direccion == Direccion::Ingreso;
    const std::string lugar = LugarDeFila(guia);
    return Linea()
        .Texto(vuelo)
        .Recortado(guia.numero)
        .Texto("1")
        .Recortado(guia.subItems[kEmbarcador])
        .Recortado(guia.subItems[kConsignatario])
        .Texto(ingreso ? std::string_view(lugar) : kLugarPropio)
        .Texto(ingreso ? kLugarPropio : std::string_view(lugar))
        .Vacios(5)
        .Texto(guia.subItems[kMaster])
        .Vacios(4)
        .Fin();
}

std::string LineaMercaderia(std::string_view vuelo, const GuiaExportada& guia, double bultos,
                            double kilos) {
    return Linea()
        .Texto(vuelo)
        .Recortado(guia.numero)
        .Texto("1")
        .Numero(bultos)
        .Texto("PCS")
        .Texto("KGM")
        .Numero(kilos)
        .Recortado(guia.subItems[kDescripcion])
        .Vacios(2)
        .Texto("S/M")
        .Vacios(3)
        .Texto("2089")
        .Fin();
}

}  // namespace manifiesto
