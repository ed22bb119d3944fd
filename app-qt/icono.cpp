#include "app-qt/icono.h"

// The images live in a static library: nothing else would pull them into the program.
static void CargarRecursos() {
    Q_INIT_RESOURCE(recursos);
}

namespace manifiesto {

QIcon IconoPrograma() {
    CargarRecursos();
    QIcon icono;
    for (const int lado : {16, 32, 48}) {
        icono.addFile(QStringLiteral(":/manifiesto/icono-%1.png").arg(lado), QSize(lado, lado));
    }
    return icono;
}

}  // namespace manifiesto
