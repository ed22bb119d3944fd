#pragma once

#include <string>
#include <string_view>

namespace manifiesto {

// Field `campo` (counted from 1) of a line of delimited UTF-8 text. A separator between double
// quotes is text; a "|" anywhere also splits; double quotes are removed from the field. Empty
// when the line is empty or has fewer fields. `recortar` removes codes <= U+0020 at both ends.
// Throws ErrorIndiceLista for a field number below 1 on a non-empty line.
std::string ExtraerCampo(std::string_view linea, int campo, char32_t separador, bool recortar);

}  // namespace manifiesto
