#pragma once

#include "mail/combo_programas.h"

class QComboBox;

namespace manifiesto {

// A QComboBox as the mail client's list of programs. Only a pick by the user (activated)
// reaches the handler; the box keeps the handler after this wrapper is gone.
class ComboProgramasQt : public ComboProgramas {
  public:
    explicit ComboProgramasQt(QComboBox& combo) : combo_(combo) {}

    void Vaciar() override;
    void Agregar(const std::string& programa) override;
    void Seleccionar(int indice) override;
    void AlElegir(std::function<void(int indice)> manejador) override;

  private:
    QComboBox& combo_;
};

}  // namespace manifiesto
