#pragma once

#include "app-qt/modales.h"
#include "mail/combo_programas.h"

#include <utility>

class QComboBox;

namespace manifiesto {

// A QComboBox as the mail client's list of programs. Only a pick by the user (activated)
// reaches the handler; the box keeps the handler after this wrapper is gone. A pick whose
// handler fails shows the failure in `cajaError`, over the active window.
class ComboProgramasQt : public ComboProgramas {
  public:
    ComboProgramasQt(QComboBox& combo, decltype(Modales::cajaError) cajaError)
        : combo_(combo), cajaError_(std::move(cajaError)) {}

    void Vaciar() override;
    void Agregar(const std::string& programa) override;
    void Seleccionar(int indice) override;
    void AlElegir(std::function<void(int indice)> manejador) override;

  private:
    QComboBox& combo_;
    decltype(Modales::cajaError) cajaError_;
};

}  // namespace manifiesto
