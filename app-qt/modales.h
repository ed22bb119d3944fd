#pragma once

#include <functional>
#include <memory>
#include <optional>

#include <QString>

#include "base/clave_secreta.h"

class QDialog;
class QFileDialog;
class QInputDialog;
class QMessageBox;
class QWidget;

namespace manifiesto {

// Every place where a handler waits for the user. The program shows real windows; the tests
// replace each one so that no modal loop races them.
struct Modales {
    // Shows a dialog modally and returns its result code.
    std::function<int(QDialog& dialogo)> ejecutarDialogo;
    // A box with the error icon and a single OK button; `detalles`, when not empty, can be
    // unfolded under the text.
    std::function<void(QWidget* padre, const QString& titulo, const QString& texto,
                       const QString& detalles)>
        cajaError;
    // `abrir`: the file-open dialog; the chosen file's full path, or nothing when cancelled.
    std::function<std::optional<QString>(QWidget* padre)> abrir;
    // The box that asks for a workbook's password, its characters not shown; nothing when
    // cancelled.
    std::function<std::optional<ClaveSecreta>(QWidget* padre, const QString& titulo,
                                              const QString& texto)>
        pedirClave;
};

// The box behind `cajaError` in the program, not yet shown. Every text is plain text.
std::unique_ptr<QMessageBox> NuevaCajaError(QWidget* padre, const QString& titulo,
                                            const QString& texto, const QString& detalles = {});

// `pedirClave` in the program: the box not yet shown, and shown.
std::unique_ptr<QInputDialog> NuevaCajaClave(QWidget* padre, const QString& titulo,
                                             const QString& texto);
std::optional<ClaveSecreta> PedirClaveEnCaja(QWidget* padre, const QString& titulo,
                                             const QString& texto);

// `abrir` in the program, not yet shown: the Excel filter, the system's title and folder.
std::unique_ptr<QFileDialog> NuevoDialogoAbrir(QWidget* padre);

Modales ModalesReales();

}  // namespace manifiesto
