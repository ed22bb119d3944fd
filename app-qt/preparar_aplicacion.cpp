#include "app-qt/preparar_aplicacion.h"

#include <QApplication>
#include <QFont>

#include "app-qt/icono.h"

namespace manifiesto {

void PrepararAplicacion() {
    QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"),
                               {QStringLiteral("Liberation Sans"), QStringLiteral("Arial"),
                                QStringLiteral("Nimbus Sans"), QStringLiteral("DejaVu Sans")});
    QFont::insertSubstitutions(QStringLiteral("Tahoma"),
                               {QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Sans"),
                                QStringLiteral("Nimbus Sans")});
    QApplication::setWindowIcon(IconoPrograma());
}

}  // namespace manifiesto
