#include "import/xlsx/estilos_xlsx.h"

#include <charconv>
#include <map>

#include "import/formato_fecha.h"
#include "import/xlsx/xml_parte.h"

namespace manifiesto::xlsx {

namespace {

int Entero(const char* texto, int siFalta) {
    if (texto == nullptr)
        return siFalta;
    const std::string_view v(texto);
    int valor = siFalta;
    std::from_chars(v.data(), v.data() + v.size(), valor);
    return valor;
}

class ManejadorEstilos : public ManejadorXml {
  public:
    void Inicio(std::string_view nombre, const char** atributos) override {
        if (nombre == "numFmt" && enFormatos_) {
            const char* codigo = Atributo(atributos, "formatCode");
            codigos_[Entero(Atributo(atributos, "numFmtId"), -1)] = codigo == nullptr ? "" : codigo;
        } else if (nombre == "xf" && enCeldas_ && profundidadXf_ == 0) {
            formatos_.push_back(Entero(Atributo(atributos, "numFmtId"), 0));
        }
        if (nombre == "numFmts")
            enFormatos_ = true;
        if (nombre == "cellXfs")
            enCeldas_ = true;
        if (nombre == "xf")
            ++profundidadXf_;
    }
    void Fin(std::string_view nombre) override {
        if (nombre == "numFmts")
            enFormatos_ = false;
        if (nombre == "cellXfs")
            enCeldas_ = false;
        if (nombre == "xf")
            --profundidadXf_;
    }

    std::vector<bool> Resultado() const {
        std::vector<bool> fechas;
        fechas.reserve(formatos_.size());
        for (int id : formatos_) {
            const auto it = codigos_.find(id);
            fechas.push_back(it != codigos_.end() ? EsCodigoFecha(it->second)
                                                  : EsFormatoFechaIntegrado(id));
        }
        return fechas;
    }

  private:
    std::map<int, std::string> codigos_;
    std::vector<int> formatos_;
    bool enFormatos_ = false;
    bool enCeldas_ = false;
    int profundidadXf_ = 0;
};

}  // namespace

std::vector<bool> LeerEstilosDeFecha(ArchivoZip& archivo, const std::string& parteEstilos) {
    auto parte = archivo.Abrir(parteEstilos);
    ManejadorEstilos manejador;
    AnalizarParte(*parte, manejador);
    return manejador.Resultado();
}

}  // namespace manifiesto::xlsx
