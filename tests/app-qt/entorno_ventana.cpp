#include "entorno_ventana.h"

#include <QElapsedTimer>
#include <QTest>

#include <filesystem>

#include "base/pagina_codigos.h"

namespace manifiesto::prueba {

EntornoVentana::EntornoVentana() {
    // A folder with no INI file in it stands for the Windows directory.
    const auto carpeta = std::filesystem::temp_directory_path() / "manifiesto-pruebas-app-vacia";
    std::filesystem::create_directories(carpeta);
    directorioVacio_ = carpeta.string();

    dependencias.registro = [this] { return std::make_unique<RegistroPrestado>(registro); };
    dependencias.paginaCodigos = [] { return PaginaWindows1252(); };
    dependencias.directorioWindows = [this] { return directorioVacio_; };
    dependencias.nombreBaseEjecutable = [] { return std::string("manifiesto"); };
    dependencias.regional = [] { return ConfiguracionRegional{}; };
    dependencias.hoy = [] { return QDate(2026, 3, 5); };
    dependencias.importar = [](const std::string&, ListaGuias&, const ConfiguracionRegional&) {};
    dependencias.exportar = [](VentanaExportacion&, const EntornoExportacion&) { return false; };
    dependencias.modales.cajaError = [this](QWidget*, const QString& titulo, const QString& texto) {
        cajas.push_back({titulo, texto});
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
    ventana_ = std::make_unique<TfrmPrincipal>(dependencias);
    return *ventana_;
}

bool EsperarQue(const std::function<bool()>& condicion, std::chrono::milliseconds limite) {
    QElapsedTimer reloj;
    reloj.start();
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
    const int fila = lista.AgregarFila();
    lista.PonerTitulo(fila, titulo);
    for (const std::string& texto : subItems) {
        lista.AgregarSubItem(fila, texto);
    }
    lista.Marcar(fila, marcada);
}

}  // namespace manifiesto::prueba
