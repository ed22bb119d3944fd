#include "app-qt/modales.h"

#include <QDialog>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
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

std::unique_ptr<QInputDialog> NuevaCajaClave(QWidget* padre, const QString& titulo,
                                             const QString& texto) {
    auto caja = std::make_unique<QInputDialog>(padre);
    caja->setWindowTitle(titulo);
    caja->setLabelText(texto);
    caja->setInputMode(QInputDialog::TextInput);
    caja->setTextEchoMode(QLineEdit::Password);
    caja->setOkButtonText(QStringLiteral("Aceptar"));
    caja->setCancelButtonText(QStringLiteral("Cancelar"));
    return caja;
}

std::optional<ClaveSecreta> PedirClaveEnCaja(QWidget* padre, const QString& titulo,
                                             const QString& texto) {
    const auto caja = NuevaCajaClave(padre, titulo, texto);
    const bool aceptada = caja->exec() == QDialog::Accepted;
    QString tecleada = caja->textValue();
    // The box and its edit hold their own copies: emptied before they go.
    caja->setTextValue(QString());
    std::optional<ClaveSecreta> clave;
    if (aceptada)
        clave.emplace(tecleada.toStdString());
    tecleada.fill(QChar(u'\0'));
    return clave;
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
    modales.pedirClave = PedirClaveEnCaja;
    return modales;
}

}  // namespace manifiesto
