#include "app-qt/combo_programas_qt.h"

#include <QComboBox>
#include <QObject>
#include <QString>

namespace manifiesto {

void ComboProgramasQt::Vaciar() {
    combo_.clear();
    combo_.clearEditText();
}

void ComboProgramasQt::Agregar(const std::string& programa) {
    combo_.addItem(QString::fromStdString(programa));
}

void ComboProgramasQt::Seleccionar(int indice) {
    combo_.setCurrentIndex(indice);
}

void ComboProgramasQt::AlElegir(std::function<void(int indice)> manejador) {
    QObject::disconnect(&combo_, &QComboBox::activated, nullptr, nullptr);
    if (manejador)
        QObject::connect(&combo_, &QComboBox::activated, &combo_,
                         [manejador = std::move(manejador)](int indice) { manejador(indice); });
}

}  // namespace manifiesto
