#include "app-qt/modales.h"

#include <QDialog>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

#include "ventana/vista_principal.h"

namespace manifiesto {

std::unique_ptr<QMessageBox> NuevaCajaError(QWidget* padre, const QString& titulo,
                                            const QString& texto, const QString& detalles) {
    auto caja =
        std::make_unique<QMessageBox>(QMessageBox::Critical, titulo, texto, QMessageBox::Ok, padre);
    // A path or a cell can hold "<b>": it is shown as it is, never as markup.
    caja->setTextFormat(Qt::PlainText);
    // The button says "OK" whatever language Qt's own texts are in.
    caja->button(QMessageBox::Ok)->setText(QStringLiteral("OK"));
    if (!detalles.isEmpty())
        caja->setDetailedText(detalles);
    return caja;
}

std::unique_ptr<QFileDialog> NuevoDialogoAbrir(QWidget* padre) {
    const QString filtro = QString::fromUtf8(
        kDescripcionFiltroExcel.data(), static_cast<qsizetype>(kDescripcionFiltroExcel.size()));
    auto dialogo = std::make_unique<QFileDialog>(padre, QString(), QString(), filtro);
    dialogo->setAcceptMode(QFileDialog::AcceptOpen);
    // A typed name need not exist: the import reports what it cannot open.
    dialogo->setFileMode(QFileDialog::AnyFile);
    return dialogo;
}

Modales ModalesReales() {
    Modales modales;
    modales.ejecutarDialogo = [](QDialog& dialogo) { return dialogo.exec(); };
    modales.cajaError = [](QWidget* padre, const QString& titulo, const QString& texto,
                           const QString& detalles) {
        NuevaCajaError(padre, titulo, texto, detalles)->exec();
    };
    modales.abrir = [](QWidget* padre) -> std::optional<QString> {
        const auto dialogo = NuevoDialogoAbrir(padre);
        if (dialogo->exec() != QDialog::Accepted || dialogo->selectedFiles().isEmpty())
            return std::nullopt;
        return dialogo->selectedFiles().constFirst();
    };
    return modales;
}

}  // namespace manifiesto
