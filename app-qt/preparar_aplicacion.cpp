#include "app-qt/preparar_aplicacion.h"

#include <QApplication>
#include <QFont>
#include <QLibraryInfo>
#include <QTranslator>

#include <memory>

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

    // Qt's translations come with the system (Debian's qt6-translations-l10n); without them the
    // dialogs simply stay in English.
    auto traduccion = std::make_unique<QTranslator>();
    if (traduccion->load(QStringLiteral("qtbase_es"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(traduccion.get());
        traduccion.release()->setParent(qApp);  // the application owns it from here
    }
}

}  // namespace manifiesto
