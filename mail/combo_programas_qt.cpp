// The Qt half of TMailClient: kept apart so that the mail client itself needs only the
// standard library.
#include <QComboBox>
#include <QObject>
#include <QString>
#include <exception>

#include "config/mensaje_error.h"
#include "mail/mail_client.h"

namespace manifiesto {

void TMailClient::Cargo_Combo_Programas(QComboBox* Combo) {
    if (Combo == nullptr)
        return;
    // Leave the old handler out while the entries change under it.
    QObject::disconnect(Combo, &QComboBox::activated, nullptr, nullptr);
    Combo->clear();
    Combo->clearEditText();
    for (const std::string& programa : FMailClients)
        Combo->addItem(QString::fromStdString(programa));
    Combo->setCurrentIndex(fClientIndex);
    // Only a pick by the user changes the choice, never the filling above.
    QObject::connect(Combo, &QComboBox::activated, Combo,
                     [this, Combo](int) { ComboProgramasChange(Combo); });
}

void TMailClient::ComboProgramasChange(QComboBox* sender) {
    try {
        ElegirPrograma(sender->currentIndex());
    } catch (const std::exception& e) {
        // An exception must not cross Qt's event loop; a registry that cannot be written is
        // the one failure here.
        MensajeError(e.what());
    }
}

}  // namespace manifiesto
