#include "import/xlsb/estilos_xlsb.h"

#include <map>
#include <optional>
#include <string>

#include "base/error.h"
#include "import/formato_fecha.h"
#include "import/xlsb/registros_xlsb.h"

namespace manifiesto::xlsb {

namespace {

constexpr std::uint32_t kFormato = 0x2C;
constexpr std::uint32_t kFormatoCelda = 0x2F;
constexpr std::uint32_t kInicioFormatosCelda = 0x269;
constexpr std::uint32_t kFinFormatosCelda = 0x26A;

// As for an .xlsx: Excel allows some hundreds of number formats and 64,000 cell formats; past
// these caps a styles part is hostile, and each one is kept.
constexpr std::size_t kFormatosNumero = std::size_t{1} << 16;
constexpr std::size_t kFormatosCelda = std::size_t{1} << 20;

}  // namespace

std::vector<bool> LeerEstilosDeFecha(xlsx::FuenteBytes& parte) {
    RegistrosXlsb registros(parte);
    const std::string incompleto = "la parte «" + parte.Nombre() + "» tiene un registro incompleto";
    std::map<int, std::string> codigos;
    std::vector<int> formatos;
    // Cell formats come in two lists, those of the cell styles and those of the cells; only
    // the latter are what cells name.
    bool enCeldas = false;
    while (registros.Siguiente()) {
        switch (registros.Tipo()) {
            case kFormato: {
                if (codigos.size() >= kFormatosNumero) {
                    throw Error("el libro tiene más de " + std::to_string(kFormatosNumero) +
                                " formatos de número");
                }
                CampoXlsb campo(registros.Datos(), incompleto.c_str());
                const int id = campo.U16();
                std::string codigo;
                AnadirTextoAncho(codigo, campo.TextoAncho());
                codigos[id] = std::move(codigo);
                break;
            }
            case kInicioFormatosCelda:
                enCeldas = true;
                break;
            case kFinFormatosCelda:
                enCeldas = false;
                break;
            case kFormatoCelda: {
                if (!enCeldas)
                    break;
                if (formatos.size() >= kFormatosCelda) {
                    throw Error("el libro tiene más de " + std::to_string(kFormatosCelda) +
                                " formatos de celda");
                }
                CampoXlsb campo(registros.Datos(), incompleto.c_str());
                campo.U16();  // the style it comes from
                formatos.push_back(campo.U16());
                break;
            }
            default:
                break;
        }
    }
    std::vector<bool> fechas;
    fechas.reserve(formatos.size());
    for (const int id : formatos) {
        const auto it = codigos.find(id);
        fechas.push_back(EsFormatoFecha(
            id, it == codigos.end() ? std::nullopt : std::optional<std::string_view>(it->second)));
    }
    return fechas;
}

}  // namespace manifiesto::xlsb
