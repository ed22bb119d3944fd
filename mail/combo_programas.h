#pragma once

#include <functional>
#include <string>

namespace manifiesto {

// What the mail client needs of a combo box that lists the mail programs. Each front end wraps
// its own widget in one; the wrapper may be short-lived, the handler it is given outlives it in
// the widget.
class ComboProgramas {
  public:
    virtual ~ComboProgramas() = default;
    // Removes the entries and the text.
    virtual void Vaciar() = 0;
    virtual void Agregar(const std::string& programa) = 0;
    // -1 selects nothing.
    virtual void Seleccionar(int indice) = 0;
    // Replaces whatever handler the widget had for a pick by the user; a selection made by
    // the program does not call it. The handler receives the index picked, -1 for none. It
    // throws Error when the choice cannot be kept: the wrapper shows its message to the user
    // in an error box captioned "Error", since the toolkit's event loop must not see it.
    virtual void AlElegir(std::function<void(int indice)> manejador) = 0;
};

}  // namespace manifiesto
