#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <QDialog>
#include <QString>

#include "apoyo/registro_memoria.h"
#include "app-qt/frm_principal.h"
#include "app-qt/modales.h"
#include "ventana/servicios_ventana.h"

// GoogleTest shows a QString as its text.
inline void PrintTo(const QString& texto, std::ostream* salida) {
    *salida << '"' << texto.toStdString() << '"';
}

namespace manifiesto::prueba {

inline constexpr auto kRutaImportar = "Software\\Talvenor\\DOMIRA\\Ini\\VAN";

struct CajaMostrada {
    QString titulo;
    QString texto;
    QString detalles;
};

// The window's services and its modal windows, which each test changes as it needs.
struct DependenciasPrueba : ServiciosVentana {
    Modales modales;
};

// A main window over an in-memory registry, fixed regional settings and a fixed day, whose
// modal boxes and dialogs are recorded instead of shown.
class EntornoVentana {
  public:
    EntornoVentana();

    // The dependencies as they stand; each test changes what it needs before Crear.
    DependenciasPrueba dependencias;
    RegistroEnMemoria registro;
    std::vector<CajaMostrada> cajas;
    // What a shown dialog answers; by default it is closed with the close button.
    std::function<int(QDialog&)> alMostrarDialogo;
    int dialogosMostrados = 0;

    void PonerDirectorio(const std::string& directorio);
    TfrmPrincipal& Crear();
    TfrmPrincipal& Ventana() { return *ventana_; }

  private:
    std::string directorioVacio_;
    std::unique_ptr<TfrmPrincipal> ventana_;
};

// Processes events until the condition holds or the time runs out; returns the condition.
bool EsperarQue(const std::function<bool()>& condicion,
                std::chrono::milliseconds limite = std::chrono::seconds(5));

// Adds a row at the end of the list as the reader builds them.
void AgregarFilaCompleta(ListaGuias& lista, const std::string& titulo,
                         const std::vector<std::string>& subItems, bool marcada = true);

// A row's caption or sub-item as a std::string.
inline std::string Texto(std::string_view texto) {
    return std::string(texto);
}

}  // namespace manifiesto::prueba
