#include "app-qt/etiqueta.h"

#include <algorithm>

namespace manifiesto {

void AjustarEtiqueta(QLabel& etiqueta, int alto) {
    const QSize medida = etiqueta.sizeHint();
    etiqueta.resize(medida.width(), std::max(alto, medida.height()));
}

QLabel* NuevaEtiqueta(QWidget* padre, const QString& texto, int izquierda, int arriba, int alto) {
    auto* etiqueta = new QLabel(texto, padre);
    // Captions and paths are shown as they are, never read as markup.
    etiqueta->setTextFormat(Qt::PlainText);
    etiqueta->move(izquierda, arriba);
    AjustarEtiqueta(*etiqueta, alto);
    return etiqueta;
}

}  // namespace manifiesto
