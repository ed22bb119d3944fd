#include "import/xlsx/relaciones.h"

#include "base/error.h"
#include "import/xlsx/xml_parte.h"

namespace manifiesto::xlsx {

namespace {

std::string ParteDeRelaciones(std::string_view parte) {
    const auto barra = parte.rfind('/');
    if (barra == std::string_view::npos)
        return "_rels/" + std::string(parte) + ".rels";
    return std::string(parte.substr(0, barra)) + "/_rels/" + std::string(parte.substr(barra + 1)) +
           ".rels";
}

int ValorHex(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Workbooks hold a few dozen relationships; a part with more than this is hostile, and each
// one is kept.
constexpr std::size_t kRelacionesMaximas = std::size_t{1} << 16;

class ManejadorRelaciones : public ManejadorXml {
  public:
    ManejadorRelaciones(std::string_view origen, std::string_view parte,
                        std::vector<Relacion>& destino)
        : origen_(origen), parte_(parte), relaciones_(destino) {}

    void Inicio(std::string_view nombre, const char** atributos) override {
        if (nombre != "Relationship")
            return;
        const char* modo = Atributo(atributos, "TargetMode");
        if (modo != nullptr && std::string_view(modo) == "External")
            return;
        const char* id = Atributo(atributos, "Id");
        const char* tipo = Atributo(atributos, "Type");
        const char* destino = Atributo(atributos, "Target");
        if (id == nullptr || tipo == nullptr || destino == nullptr)
            return;
        if (relaciones_.size() >= kRelacionesMaximas) {
            throw Error("la parte «" + std::string(parte_) + "» tiene más de " +
                        std::to_string(kRelacionesMaximas) + " relaciones");
        }
        relaciones_.push_back({id, tipo, ResolverDestino(origen_, destino)});
    }
    void Fin(std::string_view) override {}

  private:
    std::string_view origen_;
    std::string_view parte_;
    std::vector<Relacion>& relaciones_;
};

}  // namespace

std::vector<Relacion> LeerRelaciones(ArchivoZip& archivo, std::string_view parteOrigen) {
    std::vector<Relacion> relaciones;
    const std::string nombre = ParteDeRelaciones(parteOrigen);
    if (!archivo.Existe(nombre))
        return relaciones;
    auto parte = archivo.Abrir(nombre, true);
    ManejadorRelaciones manejador(parteOrigen, nombre, relaciones);
    AnalizarParte(*parte, manejador);
    return relaciones;
}

std::string ResolverDestino(std::string_view parteOrigen, std::string_view destino) {
    std::string decodificado;
    for (std::size_t i = 0; i < destino.size(); ++i) {
        char c = destino[i];
        if (c == '%' && i + 2 < destino.size() && ValorHex(destino[i + 1]) >= 0 &&
            ValorHex(destino[i + 2]) >= 0) {
            c = static_cast<char>(ValorHex(destino[i + 1]) * 16 + ValorHex(destino[i + 2]));
            i += 2;
        }
        decodificado.push_back(c == '\\' ? '/' : c);
    }
    std::string camino;
    if (decodificado.empty() || decodificado.front() != '/') {
        const auto barra = parteOrigen.rfind('/');
        if (barra != std::string_view::npos)
            camino = std::string(parteOrigen.substr(0, barra + 1));
    }
    camino += decodificado;

    std::vector<std::string> segmentos;
    std::size_t inicio = 0;
    while (inicio <= camino.size()) {
        auto fin = camino.find('/', inicio);
        if (fin == std::string::npos)
            fin = camino.size();
        const std::string segmento = camino.substr(inicio, fin - inicio);
        if (segmento == "..") {
            if (!segmentos.empty())
                segmentos.pop_back();
        } else if (!segmento.empty() && segmento != ".") {
            segmentos.push_back(segmento);
        }
        inicio = fin + 1;
    }
    std::string parte;
    for (const auto& s : segmentos) {
        if (!parte.empty())
            parte += '/';
        parte += s;
    }
    return parte;
}

bool TipoEs(std::string_view tipo, std::string_view ultimoSegmento) {
    const auto barra = tipo.rfind('/');
    return barra != std::string_view::npos && tipo.substr(barra + 1) == ultimoSegmento;
}

}  // namespace manifiesto::xlsx
