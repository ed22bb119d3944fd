/*
 * Feeds a file, opened in binary, to its reader block by block, adding each block to a progress
 * meter that is given the file's size on opening.
 */
#include "import/lectura_archivo.h"

#include <filesystem>
#include <system_error>

#include "base/error.h"
#include "import/archivo_libro.h"

namespace manifiesto {

LecturaArchivo::LecturaArchivo(const std::string& ruta, ProgresoLectura* progreso)
    : ruta_(ruta), archivo_(RutaDeLibro(ruta), std::ios::binary), medidor_(progreso) {
    if (!archivo_)
        throw Error(MotivoSinAbrir(ruta_));
    std::error_code error;
    const auto tamano = std::filesystem::file_size(RutaDeLibro(ruta_), error);
    if (!error)
        medidor_.Esperar(tamano);
}

std::size_t LecturaArchivo::Leer(char* destino, std::size_t capacidad) {
    // A read cut short by the end of the file sets eof but still returns its bytes; the next call
    // then gives 0 here.
    if (capacidad == 0 || archivo_.eof())
        return 0;
    archivo_.read(destino, static_cast<std::streamsize>(capacidad));
    if (archivo_.bad())
        throw Error("no se pudo leer el archivo hasta el final");
    const auto leidos = static_cast<std::size_t>(archivo_.gcount());
    medidor_.Sumar(leidos);
    return leidos;
}

}  // namespace manifiesto
