#include "import/xlsb/lector_xlsb.h"

#include <algorithm>
#include <new>
#include <optional>

#include "base/error.h"
#include "import/archivo_libro.h"
#include "import/filas_adelantadas.h"
#include "import/filas_libro.h"
#include "import/filas_ordenadas.h"
#include "import/mensaje_libro.h"
#include "import/tabla_textos.h"
#include "import/xlsb/cadenas_xlsb.h"
#include "import/xlsb/estilos_xlsb.h"
#include "import/xlsb/hoja_xlsb.h"
#include "import/xlsb/libro_xlsb.h"
#include "import/xlsx/lectura_adelantada.h"
#include "import/xlsx/libro_en_zip.h"
#include "import/xlsx/relaciones.h"

namespace manifiesto {

namespace {

using xlsx::BuscarPorTipo;
using xlsx::Relacion;

constexpr std::string_view kParteLibro = "xl/workbook.bin";

// The workbook part: the package's main document, or where Excel puts it when the package
// names none.
std::optional<std::string> ParteDelLibro(xlsx::ArchivoZip& archivo) {
    const auto relaciones = xlsx::LeerRelaciones(archivo, "");
    if (const Relacion* documento = BuscarPorTipo(relaciones, "officeDocument"))
        return documento->parte;
    if (archivo.Existe(kParteLibro))
        return std::string(kParteLibro);
    return std::nullopt;
}

bool EsParteBinaria(std::string_view parte) {
    return parte.size() >= 4 &&
           xlsx::NormalizarNombreParte(parte.substr(parte.size() - 4)) == ".bin";
}

// What a table of the sheet in order may take: its cells and their texts take less than four
// times the bytes of their records.
constexpr std::uint64_t kTablaPorByte = 4;

std::unique_ptr<FuenteFilas> Abrir(const std::string& ruta, const ConfiguracionRegional& regional,
                                   const xlsx::LimitesLectura& limites, ProgresoLectura* progreso) {
    ExigirArchivoComun(ruta);
    xlsx::LibroEnZip libro;
    libro.archivo = std::make_unique<xlsx::ArchivoZip>(ruta, limites);
    xlsx::ArchivoZip& archivo = *libro.archivo;
    const std::optional<std::string> parteLibro = ParteDelLibro(archivo);
    if (!parteLibro)
        throw Error("el archivo no es un libro de Excel (no indica su documento principal)");
    const xlsx::LibroXlsx datosLibro = xlsb::LeerLibro(*archivo.Abrir(*parteLibro, true));
    const auto relaciones = xlsx::LeerRelaciones(archivo, *parteLibro);

    xlsx::ElegirPrimeraHoja(datosLibro, relaciones, libro);

    if (const Relacion* estilos = BuscarPorTipo(relaciones, "styles");
        estilos != nullptr && archivo.Existe(estilos->parte)) {
        libro.estilosFecha = xlsb::LeerEstilosDeFecha(*archivo.Abrir(estilos->parte, true));
    }

    libro.medidor = std::make_unique<MedidorLectura>(progreso);
    const Relacion* cadenas = BuscarPorTipo(relaciones, "sharedStrings");
    if (cadenas != nullptr && !archivo.Existe(cadenas->parte))
        cadenas = nullptr;  // a sheet that uses none reads well without it
    const std::optional<std::uint64_t> tamanoHoja = archivo.Examinar(libro.parteHoja).tamano;
    libro.medidor->Esperar(tamanoHoja.value_or(0));
    // The part cannot give more than it declares, nor more than the limit when it declares
    // nothing.
    libro.topeTabla = kTablaPorByte * tamanoHoja.value_or(limites.porParte);
    if (cadenas != nullptr) {
        auto parte = archivo.Abrir(cadenas->parte);
        libro.medidor->Esperar(parte->TamanioDeclarado());
        xlsx::LecturaAdelantada lectura(std::move(parte), libro.medidor.get());
        libro.cadenas.emplace(limites.cadenas);
        xlsb::LeerCadenasCompartidas(lectura, *libro.cadenas);
    }
    return std::make_unique<xlsx::FuenteDeZip<xlsb::LectorHojaXlsb>>(ruta, regional,
                                                                     std::move(libro));
}

}  // namespace

std::unique_ptr<FuenteFilas> AbrirLibroXlsb(const std::string& ruta,
                                            const ConfiguracionRegional& regional,
                                            const xlsx::LimitesLectura& limites,
                                            ProgresoLectura* progreso) {
    return AbrirConMensaje(ruta, [&]() -> std::unique_ptr<FuenteFilas> {
        return Abrir(ruta, regional, limites, progreso);
    });
}

bool EsLibroXlsb(const std::string& ruta) {
    std::optional<xlsx::ArchivoZip> archivo;
    try {
        archivo.emplace(ruta, xlsx::LimitesLectura{});
    } catch (const Error&) {
        return false;
    }
    try {
        const std::optional<std::string> parte = ParteDelLibro(*archivo);
        return parte && EsParteBinaria(*parte);
    } catch (const Error&) {
        // Relationships that cannot be read: the part's name then tells, and the reader says
        // what is wrong with them.
        return archivo->Existe(kParteLibro);
    }
}

}  // namespace manifiesto
