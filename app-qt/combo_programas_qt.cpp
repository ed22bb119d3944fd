/*
 * Drives a QComboBox owned elsewhere through the ComboProgramas interface, keeping a single pick
 * handler on it. The list calls go straight to the box, and AlElegir wires the user's picks to the
 * handler.
 */
#include "app-qt/combo_programas_qt.h"

#include <exception>
#include <utility>

#include <QApplication>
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
    // An index set here does not raise activated, so the handler does not run for it.
    combo_.setCurrentIndex(indice);
}

void ComboProgramasQt::AlElegir(std::function<void(int indice)> manejador) {
    // Drops every connection of activated, whoever made it, so that a second call replaces the
    // handler instead of adding one. An empty function just leaves the box without any.
    QObject::disconnect(&combo_, &QComboBox::activated, nullptr, nullptr);
    if (!manejador)
        return;
    QObject::connect(&combo_, &QComboBox::activated, &combo_,
                     [manejador = std::move(manejador), caja = cajaError_](int indice) {
                         // Qt's event loop must not see an exception: the user sees it instead.
                         try {
                             manejador(indice);
                         } catch (const std::exception& e) {
                             caja(QApplication::activeWindow(), QStringLiteral("Error"),
                                  QString::fromUtf8(e.what()), QString());
                         }
                     });
}

}  // namespace manifiesto
