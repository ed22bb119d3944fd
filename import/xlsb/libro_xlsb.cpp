/*
 * Reads the workbook part in one pass over its records and gathers what is needed to pick a sheet
 * and read its dates. The first record must be the start of a workbook; after it the date flag and
 * the sheets are kept as they come, and other types are passed over without asking for their data.
 */
#include "import/xlsb/libro_xlsb.h"

#include <string>

#include "base/error.h"
#include "import/xlsb/registros_xlsb.h"

namespace manifiesto::xlsb {

namespace {

constexpr std::uint32_t kInicioLibro = 0x83;
constexpr std::uint32_t kPropiedadesLibro = 0x99;
constexpr std::uint32_t kHoja = 0x9C;

// Far more sheets than any workbook has; each one is kept.
constexpr std::size_t kHojasMaximas = std::size_t{1} << 16;

}  // namespace

xlsx::LibroXlsx LeerLibro(xlsx::FuenteBytes& parte) {
    RegistrosXlsb registros(parte);
    if (!registros.Siguiente() || registros.Tipo() != kInicioLibro)
        throw Error("la parte «" + parte.Nombre() + "» no es un libro binario de Excel (.xlsb)");
    // Outlives each CampoXlsb below, which keeps just the pointer to this text.
    const std::string incompleto = "la parte «" + parte.Nombre() + "» tiene un registro incompleto";
    xlsx::LibroXlsx libro;
    while (registros.Siguiente()) {
        if (registros.Tipo() == kPropiedadesLibro) {
            CampoXlsb campo(registros.Datos(), incompleto.c_str());
            libro.fecha1904 = (campo.U32() & 1) != 0;
        } else if (registros.Tipo() == kHoja) {
            if (libro.hojas.size() >= kHojasMaximas)
                throw Error("el libro tiene más de " + std::to_string(kHojasMaximas) + " hojas");
            CampoXlsb campo(registros.Datos(), incompleto.c_str());
            campo.Saltar(8);  // visibility and tab id
            xlsx::HojaLibro hoja;
            // The fields must be taken in the order stored, id before name; a null id stays empty.
            AnadirTextoAncho(hoja.id, campo.TextoAnchoNulo());
            AnadirTextoAncho(hoja.nombre, campo.TextoAncho());
            libro.hojas.push_back(std::move(hoja));
        }
    }
    return libro;
}

}  // namespace manifiesto::xlsb
