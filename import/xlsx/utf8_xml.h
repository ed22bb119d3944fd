#pragma once

#include <cstdint>
#include <string>

namespace manifiesto::xlsx {

// Whether the code point is a character an XML 1.0 document may hold.
bool CaracterXml(std::uint32_t c);

// The end of the well-formed UTF-8 of XML characters in [p, fin). `invalido` tells whether it
// stopped at a bad byte rather than at the end or before a sequence the next bytes complete.
// `lineas` grows by the line feeds passed over: the scanner numbers lines from it.
const char* ValidarUtf8(const char* p, const char* fin, bool& invalido, std::uint64_t& lineas);

// Appends the code point in UTF-8.
void Utf8(std::uint32_t c, std::string& destino);

// Whether a code point from U+0080 to U+00FF may start an XML name, or continue one, as Expat
// takes it in UTF-8.
bool InicioNombreLatino(std::uint32_t c);
bool NombreLatino(std::uint32_t c);

}  // namespace manifiesto::xlsx
