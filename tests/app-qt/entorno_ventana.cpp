/*
 * Sets up a main window for tests, with the services of ServiciosDePrueba over the in-memory
 * registry and modal hooks that record calls instead of waiting for a user. Tests adjust
 * dependencias first, then call Crear, which passes them to the window.
 */
#include "entorno_ventana.h"

#include <QElapsedTimer>
#include <QTest>

#include <filesystem>

#include "apoyo/filas.h"
#include "apoyo/servicios_prueba.h"

namespace manifiesto::prueba {

EntornoVentana::EntornoVentana() {
    // A folder with no INI file in it stands for the Windows directory.
    const auto carpeta = std::filesystem::temp_directory_path() / "manifiesto-pruebas-app-vacia";
    std::filesystem::create_directories(carpeta);
    directorioVacio_ = carpeta.string();

    // The cast assigns only the services part; the modal hooks are filled in below. These capture
    // this, so the object must stay where it is while they are in use.
    static_cast<ServiciosVentana&>(dependencias) = ServiciosDePrueba(registro, directorioVacio_);
    dependencias.modales.cajaError = [this](QWidget*, const QString& titulo, const QString& texto,
                                            const QString& detalles) {
        cajas.push_back({titulo, texto, detalles});
    };
    dependencias.modales.ejecutarDialogo = [this](QDialog& dialogo) {
        ++dialogosMostrados;
        return alMostrarDialogo ? alMostrarDialogo(dialogo) : int{QDialog::Rejected};
    };
    dependencias.modales.abrir = [](QWidget*) { return std::optional<QString>(); };
}

void EntornoVentana::PonerDirectorio(const std::string& directorio) {
    registro.PonerTexto(RaizRegistro::UsuarioActual, kRutaImportar, "IMPORTAR", directorio);
}

TfrmPrincipal& EntornoVentana::Crear() {
    // A second call destroys the earlier window, so references to it must not be kept.
    ventana_ = std::make_unique<TfrmPrincipal>(static_cast<const ServiciosVentana&>(dependencias),
                                               dependencias.modales);
    return *ventana_;
}

bool EsperarQue(const std::function<bool()>& condicion, std::chrono::milliseconds limite) {
    QElapsedTimer reloj;
    reloj.start();
    // The condition is tested before the clock, so one that already holds succeeds at once,
    // whatever the limit.
    while (!condicion()) {
        if (reloj.elapsed() > limite.count()) {
            return false;
        }
        QTest::qWait(10);
    }
    return true;
}

void AgregarFilaCompleta(ListaGuias& lista, const std::string& titulo,
                         const std::vector<std::string>& subItems, bool marcada) {
    // Reemplazar takes the whole list, so the existing rows are copied first and the new one goes
    // last.
    std::vector<FilaGuia> filas;
    for (int i = 0; i < lista.Cantidad(); ++i)
        filas.emplace_back(lista.Fila(i));
    filas.push_back(Fila(titulo, subItems, marcada));
    lista.Reemplazar(std::move(filas));
}

}  // namespace manifiesto::prueba
