#pragma once

#include <string>

namespace manifiesto {

// What the list shows about a row besides its texts: a colour for a row to look at again, and
// the reasons in its tooltip. Asked when a row is drawn or its tooltip shown.
class AnotacionesFilas {
  public:
    enum class Marca {
        Ninguna,
        Aviso,    // a check found something doubtful; the export still sends it
        Rechazo,  // the last export stopped on this row
    };

    virtual ~AnotacionesFilas() = default;
    virtual Marca MarcaDeFila(int fila) const = 0;
    // The reasons, one per line; empty when there are none.
    virtual std::string TextoDeFila(int fila) const = 0;
};

}  // namespace manifiesto
