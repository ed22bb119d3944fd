#include "import/xlsx/estilos_xlsx.h"

#include <charconv>
#include <map>

#include "base/error.h"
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

// Excel allows some hundreds of number formats and 64,000 cell formats; past these caps a
// styles part is hostile, and each one is kept.
constexpr std::size_t kFormatosNumero = std::size_t{1} << 16;
constexpr std::size_t kFormatosCelda = std::size_t{1} << 20;

class ManejadorEstilos : public ManejadorXml {
  public:
    void Inicio(std::string_view nombre, const char** atributos) override {
        if (nombre == "numFmt" && enFormatos_) {
            if (codigos_.size() >= kFormatosNumero) {
                throw Error("el libro tiene más de " + std::to_string(kFormatosNumero) +
                            " formatos de número");
            }
            const char* codigo = Atributo(atributos, "formatCode");
            codigos_[Entero(Atributo(atributos, "numFmtId"), -1)] = codigo == nullptr ? "" : codigo;
        } else if (nombre == "xf" && enCeldas_ && profundidadXf_ == 0) {
            if (formatos_.size() >= kFormatosCelda) {
                throw Error("el libro tiene más de " + std::to_string(kFormatosCelda) +
                            " formatos de celda");
            }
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
    auto parte = archivo.Abrir(parteEstilos, true);
    ManejadorEstilos manejador;
    AnalizarParte(*parte, manejador);
    return manejador.Resultado();
}

}  // namespace manifiesto::xlsx
