#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "import/xlsx/zip_lectura.h"

namespace manifiesto::xlsx {

struct Relacion {
    std::string id;
    std::string tipo;
    std::string parte;  // the target as a part name inside the archive
};

// The internal relationships of a part ("" for the package itself). A part without a
// relationships part has none.
std::vector<Relacion> LeerRelaciones(ArchivoZip& archivo, std::string_view parteOrigen);

// A relationship target resolved against the folder of its source part, as a string inside the
// archive: "%XX" decoded, "." and ".." folded (never above the root), a leading "/" from the root.
std::string ResolverDestino(std::string_view parteOrigen, std::string_view destino);

// Transitional and Strict relationship types differ only before their last segment.
bool TipoEs(std::string_view tipo, std::string_view ultimoSegmento);

}  // namespace manifiesto::xlsx
