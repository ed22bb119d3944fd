#include "import/xlsx/cadenas_compartidas.h"

#include "base/error.h"
#include "import/xlsx/escaner_xml.h"
#include "import/xlsx/escapes_xlsx.h"
#include "import/xlsx/referencia_celda.h"
#include "import/xlsx/xml_parte.h"

namespace manifiesto::xlsx {

namespace {

enum class Elemento : std::uint8_t { Otro, Cadena, Corrida, T };

class ManejadorCadenas : public ManejadorXml {
  public:
    explicit ManejadorCadenas(const std::vector<std::uint32_t>& indices) : indices_(indices) {
        textos_.reserve(indices.size());
    }

    void Inicio(std::string_view nombre, const char**) override {
        const Elemento padre = pila_.empty() ? Elemento::Otro : pila_.back();
        Elemento e = Elemento::Otro;
        if (pila_.size() == 1 && nombre == "si") {
            e = Elemento::Cadena;
            guardar_ = siguiente_ < indices_.size() && indices_[siguiente_] == indice_;
            texto_.clear();
        } else if (padre == Elemento::Cadena && nombre == "r") {
            e = Elemento::Corrida;
        } else if ((padre == Elemento::Cadena || padre == Elemento::Corrida) && nombre == "t") {
            e = Elemento::T;
            capturar_ = guardar_;
        }
        pila_.push_back(e);
    }

    void Fin(std::string_view) override {
        const Elemento e = pila_.back();
        pila_.pop_back();
        if (e == Elemento::T) {
            capturar_ = false;
        } else if (e == Elemento::Cadena) {
            if (guardar_) {
                DecodificarEscapes(texto_);
                textos_.push_back(std::move(texto_));
                texto_ = std::string();
                ++siguiente_;
            }
            guardar_ = false;
            ++indice_;
        }
    }

    void Texto(std::string_view texto) override {
        if (!capturar_)
            return;
        if (texto_.size() + texto.size() > kTextoMaximoCelda) {
            throw Error("la cadena compartida " + std::to_string(indice_) +
                        " tiene un texto desmedido (más de 32 MiB)");
        }
        texto_.append(texto);
    }

    std::vector<std::string> Resultado() {
        if (siguiente_ < indices_.size()) {
            throw Error("la hoja usa la cadena compartida " + std::to_string(indices_[siguiente_]) +
                        ", que la tabla de cadenas no tiene");
        }
        return std::move(textos_);
    }

  private:
    const std::vector<std::uint32_t>& indices_;
    std::vector<std::string> textos_;
    std::vector<Elemento> pila_;
    std::uint64_t indice_ = 0;
    std::size_t siguiente_ = 0;
    bool guardar_ = false;
    bool capturar_ = false;
    std::string texto_;
};

}  // namespace

std::vector<std::string> LeerCadenasCompartidas(ArchivoZip& archivo, const std::string& parte,
                                                const std::vector<std::uint32_t>& indices) {
    auto zip = archivo.Abrir(parte);
    ManejadorCadenas manejador(indices);
    // Some workbooks hold megabytes of strings: the same scanner as the sheet.
    EscanearXml(*zip, manejador);
    return manejador.Resultado();
}

}  // namespace manifiesto::xlsx
