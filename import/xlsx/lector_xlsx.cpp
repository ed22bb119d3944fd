/*
 * Opens a workbook, given as a file or as a zip held in memory, and returns a source for the rows
 * of its first sheet. Abrir follows the relationships from the main document to the sheet, the
 * styles and the shared strings, and gathers what it finds in one LibroEnZip. Shared strings are
 * read in full here, while the sheet is just examined for its size and left to the FuenteDeZip
 * that takes the LibroEnZip over. Both public functions end in Abrir, run under AbrirConMensaje.
 */
#include "import/xlsx/lector_xlsx.h"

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
#include "import/xlsx/cadenas_compartidas.h"
#include "import/xlsx/estilos_xlsx.h"
#include "import/xlsx/hoja_xlsx.h"
#include "import/xlsx/lectura_adelantada.h"
#include "import/xlsx/libro_en_zip.h"
#include "import/xlsx/libro_xlsx.h"
#include "import/xlsx/relaciones.h"

namespace manifiesto {

namespace {

using xlsx::BuscarPorTipo;
using xlsx::Relacion;

// Just the tail is normalised before comparing, so `fin` has to be written in the form
// NormalizarNombreParte yields. A text shorter than `fin` never matches.
bool TerminaEn(std::string_view texto, std::string_view fin) {
    if (texto.size() < fin.size())
        return false;
    return xlsx::NormalizarNombreParte(texto.substr(texto.size() - fin.size())) == fin;
}

[[noreturn]] void LibroBinario() {
    throw Error(
        "el formato de libro binario de Excel (.xlsb) no es compatible; guárdelo como .xlsx");
}

// A binary workbook is told apart in two ways: by xl/workbook.bin when no main document is
// declared, and by the .bin ending when one is.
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

// What a table of the sheet in order may take: its cells and their texts take less than four
// times the bytes of the sheet's XML.
constexpr std::uint64_t kTablaPorByte = 4;

std::unique_ptr<FuenteFilas> Abrir(const std::string& ruta, const ConfiguracionRegional& regional,
                                   const xlsx::LimitesLectura& limites, ProgresoLectura* progreso,
                                   std::shared_ptr<const std::string> enMemoria) {
    xlsx::LibroEnZip libro;
    if (enMemoria) {
        libro.archivo = std::make_unique<xlsx::ArchivoZip>(std::move(enMemoria), ruta, limites);
    } else {
        ExigirArchivoComun(ruta);
        libro.archivo = std::make_unique<xlsx::ArchivoZip>(ruta, limites);
    }
    xlsx::ArchivoZip& archivo = *libro.archivo;
    const std::string parteLibro = ParteDelLibro(archivo);
    const xlsx::LibroXlsx datosLibro = xlsx::LeerLibro(archivo, parteLibro);
    const auto relaciones = xlsx::LeerRelaciones(archivo, parteLibro);

    xlsx::ElegirPrimeraHoja(datosLibro, relaciones, libro);

    if (const Relacion* estilos = BuscarPorTipo(relaciones, "styles");
        estilos != nullptr && archivo.Existe(estilos->parte)) {
        libro.estilosFecha = xlsx::LeerEstilosDeFecha(archivo, estilos->parte);
    }

    libro.medidor = std::make_unique<MedidorLectura>(progreso);
    const Relacion* cadenas = BuscarPorTipo(relaciones, "sharedStrings");
    if (cadenas != nullptr && !archivo.Existe(cadenas->parte))
        cadenas = nullptr;  // a sheet that uses none reads well without it
    const std::optional<std::uint64_t> tamanoHoja = archivo.Examinar(libro.parteHoja).tamano;
    // The sheet's size is announced before that of the strings, though the strings are read first.
    // An undeclared size counts as 0.
    libro.medidor->Esperar(tamanoHoja.value_or(0));
    // The part cannot give more than it declares, nor more than the limit when it declares
    // nothing.
    libro.topeTabla = kTablaPorByte * tamanoHoja.value_or(limites.porParte);
    if (cadenas != nullptr) {
        auto parte = archivo.Abrir(cadenas->parte);
        libro.medidor->Esperar(parte->TamanioDeclarado());
        // The reader borrows the meter, which therefore has to exist by now. It is gone at the end
        // of this block, before `libro` changes hands.
        xlsx::LecturaAdelantada lectura(std::move(parte), libro.medidor.get());
        libro.cadenas.emplace(limites.cadenas);
        xlsx::LeerCadenasCompartidas(lectura, *libro.cadenas);
    }
    return std::make_unique<xlsx::FuenteDeZip<xlsx::LectorHoja>>(ruta, regional, std::move(libro));
}

}  // namespace

std::unique_ptr<FuenteFilas> AbrirLibroXlsx(const std::string& ruta,
                                            const ConfiguracionRegional& regional,
                                            const xlsx::LimitesLectura& limites,
                                            ProgresoLectura* progreso) {
    // A null archive sends Abrir to the file at `ruta`.
    return AbrirLibroXlsx(nullptr, ruta, regional, limites, progreso);
}

std::unique_ptr<FuenteFilas> AbrirLibroXlsx(std::shared_ptr<const std::string> zip,
                                            const std::string& ruta,
                                            const ConfiguracionRegional& regional,
                                            const xlsx::LimitesLectura& limites,
                                            ProgresoLectura* progreso) {
    // `zip` is moved out in the call, so the lambda serves for one run: a second would find null
    // and turn to the file.
    return AbrirConMensaje(ruta, [&]() -> std::unique_ptr<FuenteFilas> {
        return Abrir(ruta, regional, limites, progreso, std::move(zip));
    });
}

}  // namespace manifiesto
