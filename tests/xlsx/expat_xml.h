#pragma once

#include <span>
#include <string>
#include <string_view>

#include "import/xlsx/fuente_bytes.h"
#include "import/xlsx/lector_xml.h"

namespace manifiesto::xlsx::prueba {

// What Expat reads, given as our reader gives it: names without their prefix, attributes with
// their names as written.
class ReceptorExpat {
  public:
    virtual ~ReceptorExpat() = default;
    virtual void Inicio(std::string_view nombre, std::span<const AtributoXml> atributos) = 0;
    virtual void Fin(std::string_view nombre) = 0;
    virtual void Texto(std::string_view texto) = 0;
};

// Expat, the reference our reader is held to: streams the document to the receiver, or throws
// Error as the readers word it. A document type declaration stops it with our refusal
// ("declaración de tipo de documento"): Expat would go on, we do not.
void AnalizarConExpat(FuenteBytes& fuente, ReceptorExpat& receptor);

// The document as Expat reads it, written out again as plain UTF-8 XML (names without their
// prefix, references and white space in attributes kept as characters), or "ERROR" and the
// reason. What Expat sees, our reader must see in the copy as in the original.
std::string CopiaConExpat(const std::string& xml);

}  // namespace manifiesto::xlsx::prueba
