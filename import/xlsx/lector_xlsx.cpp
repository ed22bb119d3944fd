#include "import/xlsx/lector_xlsx.h"

#include <algorithm>
#include <new>
#include <optional>

#include "base/error.h"
#include "import/mensaje_libro.h"
#include "import/xlsx/cadenas_compartidas.h"
#include "import/xlsx/celdas_hoja.h"
#include "import/xlsx/estilos_xlsx.h"
#include "import/xlsx/hoja_xlsx.h"
#include "import/xlsx/libro_xlsx.h"
#include "import/xlsx/relaciones.h"

namespace manifiesto {

namespace {

using xlsx::Relacion;

const Relacion* BuscarPorTipo(const std::vector<Relacion>& relaciones, std::string_view tipo) {
    const auto it = std::find_if(relaciones.begin(), relaciones.end(),
                                 [&](const Relacion& r) { return xlsx::TipoEs(r.tipo, tipo); });
    return it == relaciones.end() ? nullptr : &*it;
}

bool TerminaEn(std::string_view texto, std::string_view fin) {
    if (texto.size() < fin.size())
        return false;
    return xlsx::NormalizarNombreParte(texto.substr(texto.size() - fin.size())) == fin;
}

[[noreturn]] void LibroBinario() {
    throw Error(
        "el formato de libro binario de Excel (.xlsb) no es compatible; guárdelo como .xlsx");
}

std::string ParteDelLibro(xlsx::ArchivoZip& archivo) {
    const auto relaciones = xlsx::LeerRelaciones(archivo, "");
    const Relacion* documento = BuscarPorTipo(relaciones, "officeDocument");
    if (documento == nullptr) {
        if (archivo.Existe("xl/workbook.bin"))
            LibroBinario();
        throw Error("el archivo no es un libro de Excel (no indica su documento principal)");
    }
    if (TerminaEn(documento->parte, ".bin"))
        LibroBinario();
    return documento->parte;
}

std::unique_ptr<FuenteCeldas> Abrir(const std::string& ruta, const ConfiguracionRegional& regional,
                                    const xlsx::LimitesLectura& limites) {
    xlsx::ArchivoZip archivo(ruta, limites);
    const std::string parteLibro = ParteDelLibro(archivo);
    const xlsx::LibroXlsx libro = xlsx::LeerLibro(archivo, parteLibro);
    const auto relaciones = xlsx::LeerRelaciones(archivo, parteLibro);

    // The first sheet in the workbook's order that is a worksheet; chart and dialog sheets
    // before it are passed over.
    std::optional<std::string> parteHoja;
    for (const auto& id : libro.idsHojas) {
        const auto it = std::find_if(relaciones.begin(), relaciones.end(),
                                     [&](const Relacion& r) { return r.id == id; });
        if (it != relaciones.end() && xlsx::TipoEs(it->tipo, "worksheet")) {
            parteHoja = it->parte;
            break;
        }
    }
    if (!parteHoja)
        throw Error("el libro no tiene ninguna hoja de cálculo");

    std::vector<bool> estilosFecha;
    if (const Relacion* estilos = BuscarPorTipo(relaciones, "styles");
        estilos != nullptr && archivo.Existe(estilos->parte)) {
        estilosFecha = xlsx::LeerEstilosDeFecha(archivo, estilos->parte);
    }

    xlsx::CeldasHoja celdas;
    xlsx::LeerHoja(archivo, *parteHoja, estilosFecha, libro.fecha1904, celdas);
    const std::vector<std::uint32_t> indices = celdas.Cerrar();
    if (!indices.empty()) {
        const Relacion* cadenas = BuscarPorTipo(relaciones, "sharedStrings");
        if (cadenas == nullptr)
            throw Error("falta la tabla de cadenas compartidas");
        celdas.ResolverCompartidas(indices,
                                   xlsx::LeerCadenasCompartidas(archivo, cadenas->parte, indices));
    }
    return std::make_unique<xlsx::FuenteXlsx>(std::move(celdas), regional);
}

}  // namespace

std::unique_ptr<FuenteCeldas> AbrirLibroXlsx(const std::string& ruta,
                                             const ConfiguracionRegional& regional,
                                             const xlsx::LimitesLectura& limites) {
    try {
        return Abrir(ruta, regional, limites);
    } catch (const std::bad_alloc&) {
        throw Error(MensajeLibro(ruta, "memoria insuficiente"));
    } catch (const Error& e) {
        throw Error(MensajeLibro(ruta, e.what()));
    }
}

}  // namespace manifiesto
