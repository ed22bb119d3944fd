#pragma once

#include <functional>
#include <string>

#include "base/pagina_codigos.h"
#include "base/regional.h"
#include "config/lista_guias.h"
#include "export/fecha_vuelo.h"
#include "export/guardar_archivos.h"

namespace manifiesto {

// What the export run needs of the window that starts it. The main window, the command line
// and the tests each provide one.
class VentanaExportacion {
  public:
    virtual ~VentanaExportacion() = default;
    virtual std::string TextoVuelo() const = 0;
    virtual std::string TextoFecha() const = 0;
    virtual int IndiceTipo() const = 0;  // 0 INGRESO, any other SALIDA
    virtual std::string TextoLugar() const = 0;
    virtual void EnfocarVuelo() = 0;
    virtual void EnfocarFecha() = 0;
    virtual void EnfocarLugar() = 0;
    virtual void PosicionBarra(int posicion) = 0;
    virtual void HabilitarProcesar(bool habilitado) = 0;
    virtual void HabilitarExcel(bool habilitado) = 0;
    virtual void MensajeError(const std::string& mensaje) = 0;
    virtual const ListaGuias& Lista() const = 0;
};

// What the run needs of the machine. The members after `ansi` have working defaults; tests
// replace them.
struct EntornoExportacion {
    std::function<std::string()> directorioImportacion;  // LeerValorIni("DOMIRA.INI", ...)
    std::function<ConfiguracionRegional()> regional;
    const PaginaCodigosAnsi& ansi;
    // Where the user's registry lives when it is a file (Linux), as the store reports it;
    // named by the message for a missing import directory. Empty on Windows.
    std::string almacenRegistro{};
    // "Today" for the two-digit-year window of the flight date.
    std::function<int()> anioActual = AnioActualDelSistema;
    OperacionesArchivo operaciones = {};
};

// "Procesar": checks the header fields, builds the three files' lines and saves them.
// Returns true when the three files were written. Once the header checks pass, "Procesar" and
// "Excel" are disabled for the run and enabled again however it ends.
bool EjecutarExportacion(VentanaExportacion& ventana, const EntornoExportacion& entorno);

}  // namespace manifiesto
