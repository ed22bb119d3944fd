#pragma once

#include <functional>

#include <QString>

class QWidget;

namespace manifiesto {

// Makes MensajeError show its box over the active window: caption "Error", the error icon and
// a single "OK" button, through the given box so tests can stand in for it.
void InstalarPresentadorQt(std::function<void(QWidget* padre, const QString& titulo,
                                              const QString& texto, const QString& detalles)>
                               cajaError);

}  // namespace manifiesto
