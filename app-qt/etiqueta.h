#pragma once

#include <QLabel>
#include <QString>

namespace manifiesto {

// A label at its place that sizes itself to its text, as the window's labels do.
QLabel* NuevaEtiqueta(QWidget* padre, const QString& texto, int izquierda, int arriba,
                      int alto = 13);

// Sizes a label to its current text, keeping its place.
void AjustarEtiqueta(QLabel& etiqueta, int alto = 13);

}  // namespace manifiesto
