#include "app-qt/modales.h"

#include <QDialog>
#include <QFileDialog>
#include <QMessageBox>

namespace manifiesto {

std::unique_ptr<QMessageBox> NuevaCajaError(QWidget* padre, const QString& titulo,
                                            const QString& texto) {
    return std::make_unique<QMessageBox>(QMessageBox::Critical, titulo, texto, QMessageBox::Ok,
                                         padre);
}

std::unique_ptr<QFileDialog> NuevoDialogoAbrir(QWidget* padre) {
    auto dialogo = std::make_unique<QFileDialog>(padre, QString(), QString(),
                                                 QString::fromLatin1(kFiltroExcel));
    dialogo->setAcceptMode(QFileDialog::AcceptOpen);
    // A typed name need not exist: the import reports what it cannot open.
    dialogo->setFileMode(QFileDialog::AnyFile);
    return dialogo;
}

Modales ModalesReales() {
    Modales modales;
    modales.ejecutarDialogo = [](QDialog& dialogo) { return dialogo.exec(); };
    modales.cajaError = [](QWidget* padre, const QString& titulo, const QString& texto) {
        NuevaCajaError(padre, titulo, texto)->exec();
    };
    modales.abrir = [](QWidget* padre) -> std::optional<QString> {
        const auto dialogo = NuevoDialogoAbrir(padre);
        if (dialogo->exec() != QDialog::Accepted || dialogo->selectedFiles().isEmpty()) {
            return std::nullopt;
        }
        return dialogo->selectedFiles().constFirst();
    };
    return modales;
}

}  // namespace manifiesto
