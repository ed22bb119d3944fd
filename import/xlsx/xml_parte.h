#pragma once

#include <string_view>

#include "import/xlsx/zip_lectura.h"

namespace manifiesto::xlsx {

// Receives the elements of one part as the parser meets them. Names come without their prefix:
// writers use "x:", "ns0:" or none for the same namespace.
class ManejadorXml {
  public:
    virtual ~ManejadorXml() = default;
    // `atributos` alternates names and values and ends with a null.
    virtual void Inicio(std::string_view nombre, const char** atributos) = 0;
    virtual void Fin(std::string_view nombre) = 0;
    virtual void Texto(std::string_view) {}

    bool TextoPedido() const { return textoPedido_; }

  protected:
    // A handler that needs the text of few elements asks for it only while inside them: the
    // parser then skips the call for all the rest.
    void PedirTexto(bool pedido) { textoPedido_ = pedido; }

  private:
    bool textoPedido_ = true;
};

// The local part of a qualified name.
inline std::string_view NombreLocal(std::string_view nombre) {
    const auto dos = nombre.rfind(':');
    return dos == std::string_view::npos ? nombre : nombre.substr(dos + 1);
}

// The value of the attribute with that local name, or null.
const char* Atributo(const char** atributos, std::string_view nombreLocal);

// Streams the part through the handler with our scanner, which refuses a document type
// declaration: workbook parts never need one and they are how entity-expansion attacks begin.
void AnalizarParte(ParteZip& parte, ManejadorXml& manejador);

}  // namespace manifiesto::xlsx
