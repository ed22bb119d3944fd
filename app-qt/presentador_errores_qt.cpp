/*
 * Registers a presenter that turns each UTF-8 message into a QString and passes it to the given
 * box, over whichever window is active when the error comes, with no details.
 */
#include "app-qt/presentador_errores_qt.h"

#include <utility>

#include <QApplication>

#include "config/mensaje_error.h"

namespace manifiesto {

void InstalarPresentadorQt(std::function<void(QWidget* padre, const QString& titulo,
                                              const QString& texto, const QString& detalles)>
                               cajaError) {
    InstalarPresentadorErrores([caja = std::move(cajaError)](const std::string& mensaje) {
        caja(QApplication::activeWindow(), QStringLiteral("Error"),
             QString::fromUtf8(mensaje.data(), static_cast<qsizetype>(mensaje.size())), QString());
    });
}

}  // namespace manifiesto
