/*
 * Works out which cell formats of a workbook show dates. One pass over the styles part collects
 * the number format codes by id and the format id of each cell format, in document order. They are
 * joined only after the pass, so it does not matter which of the two lists comes first.
 */
#include "import/xlsx/estilos_xlsx.h"

#include <charconv>
#include <map>
#include <optional>
#include <string_view>

#include "base/error.h"
#include "import/formato_fecha.h"
#include "import/xlsx/lector_xml.h"

namespace manifiesto::xlsx {

namespace {

// from_chars leaves the value alone when there are no digits or the number overflows, so such
// texts also give `siFalta`; "14x" gives 14.
int Entero(std::optional<std::string_view> texto, int siFalta) {
    int valor = siFalta;
    if (texto)
        std::from_chars(texto->data(), texto->data() + texto->size(), valor);
    return valor;
}

// Excel allows some hundreds of number formats and 64,000 cell formats; past these caps a
// styles part is hostile, and each one is kept.
constexpr std::size_t kFormatosNumero = std::size_t{1} << 16;
constexpr std::size_t kFormatosCelda = std::size_t{1} << 20;

}  // namespace

// Position k of the result belongs to the k-th xf of cellXfs, the number by which cells refer to
// their style.
std::vector<bool> LeerEstilosDeFecha(ArchivoZip& archivo, const std::string& parteEstilos) {
    auto parte = archivo.Abrir(parteEstilos, true);
    LectorXml xml(*parte);
    xml.PedirTexto(false);
    std::map<int, std::string> codigos;
    std::vector<int> formatos;
    bool enFormatos = false;
    bool enCeldas = false;
    int profundidadXf = 0;
    for (bool seguir = true; seguir;) {
        switch (xml.Siguiente()) {
            case LectorXml::Evento::Inicio: {
                const std::string_view nombre = xml.Nombre();
                const auto atributos = xml.Atributos();
                // The same tags also occur elsewhere in a styles part, as in dxfs and
                // cellStyleXfs; counting those would shift the positions or replace codes.
                if (nombre == "numFmt" && enFormatos) {
                    if (codigos.size() >= kFormatosNumero) {
                        throw Error("el libro tiene más de " + std::to_string(kFormatosNumero) +
                                    " formatos de número");
                    }
                    codigos[Entero(AtributoLocal(atributos, "numFmtId"), -1)] =
                        AtributoLocal(atributos, "formatCode").value_or("");
                } else if (nombre == "xf" && enCeldas && profundidadXf == 0) {
                    if (formatos.size() >= kFormatosCelda) {
                        throw Error("el libro tiene más de " + std::to_string(kFormatosCelda) +
                                    " formatos de celda");
                    }
                    formatos.push_back(Entero(AtributoLocal(atributos, "numFmtId"), 0));
                }
                // The state changes after the checks above: if the depth rose first, an xf would
                // take itself for a nested one and none would be stored.
                enFormatos = enFormatos || nombre == "numFmts";
                enCeldas = enCeldas || nombre == "cellXfs";
                profundidadXf += nombre == "xf" ? 1 : 0;
                break;
            }
            case LectorXml::Evento::Fin:
                enFormatos = enFormatos && xml.Nombre() != "numFmts";
                enCeldas = enCeldas && xml.Nombre() != "cellXfs";
                profundidadXf -= xml.Nombre() == "xf" ? 1 : 0;
                break;
            case LectorXml::Evento::Texto:
                break;
            case LectorXml::Evento::FinDocumento:
                seguir = false;
                break;
        }
    }
    std::vector<bool> fechas;
    fechas.reserve(formatos.size());
    for (const int id : formatos) {
        // A code in the workbook goes before the built-in meaning of its id. Id 164 with
        // "dd/mm/yyyy" is judged by that code, and id 14 without one by the built-in list.
        const auto it = codigos.find(id);
        fechas.push_back(it != codigos.end() ? EsCodigoFecha(it->second)
                                             : EsFormatoFechaIntegrado(id));
    }
    return fechas;
}

}  // namespace manifiesto::xlsx
