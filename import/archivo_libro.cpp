/*
 * Gives the file readers a path the system understands, screens out what is not a regular file
 * before it is opened, and words the reason when the opening fails. The reasons are bare phrases,
 * which AbrirLibro wraps with the workbook's name through MensajeLibro.
 */
#include "import/archivo_libro.h"

#include "base/error.h"
#include "base/motivo_sistema.h"

namespace manifiesto {

std::filesystem::path RutaDeLibro(const std::string& ruta) {
    return std::filesystem::path(std::u8string(ruta.begin(), ruta.end()));
}

void ExigirArchivoComun(const std::string& ruta) {
    std::error_code error;
    // Links are followed, so a link to a folder is refused as a folder.
    const auto estado = std::filesystem::status(RutaDeLibro(ruta), error);
    switch (estado.type()) {
        case std::filesystem::file_type::regular:
        case std::filesystem::file_type::not_found:
        // A status that failed gives none, which is left to the opening, as a missing file is.
        case std::filesystem::file_type::none:
            return;
        case std::filesystem::file_type::directory:
            throw Error("es una carpeta, no un archivo");
        case std::filesystem::file_type::fifo:
            throw Error("es una tubería (FIFO), no un archivo");
        case std::filesystem::file_type::block:
        case std::filesystem::file_type::character:
            throw Error("es un dispositivo, no un archivo");
        case std::filesystem::file_type::socket:
            throw Error("es un socket, no un archivo");
        default:
            throw Error("no es un archivo común");
    }
}

std::string MotivoSinAbrir(const std::string& ruta) {
    std::error_code error;
    // Tested before `error`, which a missing file may set too.
    if (std::filesystem::status(RutaDeLibro(ruta), error).type() ==
        std::filesystem::file_type::not_found)
        return "el archivo no existe";
    // A name the system cannot even look up (a loop of links, a name too long) has a reason
    // of its own, which the guess below would hide.
    if (error)
        return "no se puede abrir el archivo: " + MotivoSistema(error);
    return "no se puede abrir el archivo: otro programa lo tiene abierto sin compartirlo, o no "
           "tiene permiso para leerlo";
}

std::string HojaDelArchivo(const std::string& ruta) {
    // Only the last extension goes: "envios.enero.slk" gives "envios.enero".
    const std::u8string nombre = RutaDeLibro(ruta).stem().u8string();
    return std::string(nombre.begin(), nombre.end());
}

}  // namespace manifiesto
