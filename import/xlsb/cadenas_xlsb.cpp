/*
 * Fills the shared text table from the string records of an .xlsb part, passing over records of
 * other types. Empty strings are added too, because cells name a string by its position and a gap
 * would shift the later ones.
 */
#include "import/xlsb/cadenas_xlsb.h"

#include <string>

#include "base/error.h"
#include "import/xlsb/registros_xlsb.h"

namespace manifiesto::xlsb {

namespace {

constexpr std::uint32_t kCadena = 0x13;

}  // namespace

void LeerCadenasCompartidas(xlsx::FuenteBytes& parte, TablaTextos& tabla) {
    RegistrosXlsb registros(parte);
    const std::string incompleto = "la parte «" + parte.Nombre() + "» tiene un registro incompleto";
    std::string texto;
    while (registros.Siguiente()) {
        if (registros.Tipo() != kCadena)
            continue;
        CampoXlsb campo(registros.Datos(), incompleto.c_str());
        campo.U8();  // whether runs of formatting and phonetic text follow the text
        texto.clear();
        AnadirTextoAncho(texto, campo.TextoAncho());
        if (!tabla.Agregar(texto)) {
            // The table refuses a text at either of two limits. The count is tested first;
            // otherwise the bytes are to blame, shown in MiB (3,145,728 >> 20 is 3).
            const auto& tope = tabla.Tope();
            throw Error(tabla.Cantidad() >= tope.textos
                            ? "la tabla de cadenas compartidas tiene más de " +
                                  std::to_string(tope.textos) + " cadenas"
                            : "la tabla de cadenas compartidas tiene más de " +
                                  std::to_string(tope.bytes >> 20) + " MiB de texto");
        }
        // clear() keeps the capacity, so after a huge string the buffer is swapped away.
        if (texto.capacity() > (std::size_t{1} << 20))
            std::string().swap(texto);
    }
}

}  // namespace manifiesto::xlsb
