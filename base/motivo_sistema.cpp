/*
 * Turns a system error code into a short Spanish phrase by walking a fixed table and taking the
 * first condition that matches. A code outside the table still yields a text, made of its number
 * and the system's own message. Plain errno values are wrapped as error codes and take the same
 * path.
 */
#include "base/motivo_sistema.h"

namespace manifiesto {

std::string MotivoSistema(std::error_code error) {
    // Compared as portable conditions, so that Windows' own codes find their words too.
    struct Caso {
        std::errc condicion;
        const char* texto;
    };
    static constexpr Caso kCasos[] = {
        {std::errc::no_such_file_or_directory, "no existe"},
        {std::errc::not_a_directory, "una parte de la ruta no es una carpeta"},
        {std::errc::permission_denied, "no tiene permiso"},
        {std::errc::operation_not_permitted, "no tiene permiso"},
        {std::errc::too_many_symbolic_link_levels,
         "la ruta tiene un ciclo de enlaces simbólicos, o demasiados enlaces encadenados"},
        {std::errc::filename_too_long, "el nombre es demasiado largo"},
        {std::errc::is_a_directory, "es una carpeta, no un archivo"},
        {std::errc::read_only_file_system, "el disco es de solo lectura"},
        {std::errc::no_space_on_device, "no queda espacio en el disco"},
        {std::errc::io_error, "error de entrada o salida del disco"},
        {std::errc::too_many_files_open, "hay demasiados archivos abiertos"},
        {std::errc::too_many_files_open_in_system, "hay demasiados archivos abiertos"},
        {std::errc::not_enough_memory, "no hay memoria suficiente"},
        {std::errc::device_or_resource_busy, "el archivo está en uso"},
        {std::errc::text_file_busy, "el archivo está en uso"},
        {std::errc::file_exists, "ya existe"},
        {std::errc::cross_device_link, "está en otro disco"},
        {std::errc::no_such_device_or_address, "el dispositivo no está disponible"},
    };
    for (const auto& caso : kCasos) {
        // Comparing with a std::errc asks the code's category for the equivalence, so the raw
        // numbers need not coincide.
        if (error == caso.condicion)
            return caso.texto;
    }
    // A code of value 0 matches no entry either and ends here.
    return "error del sistema " + std::to_string(error.value()) + " (" + error.message() + ")";
}

std::string MotivoErrno(int codigo) {
    // errno numbers belong to the generic category: 13 is EACCES there and gives "no tiene
    // permiso", while the system category on Windows would take 13 for a Win32 code with another
    // meaning.
    return MotivoSistema(std::error_code(codigo, std::generic_category()));
}

}  // namespace manifiesto
