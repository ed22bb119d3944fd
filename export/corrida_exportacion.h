#pragma once

#include <chrono>
#include <functional>
#include <span>
#include <string>

#include "base/entorno.h"
#include "base/fila_guia.h"
#include "base/pagina_codigos.h"
#include "base/regional.h"
#include "base/vista_filas.h"
#include "export/fecha_vuelo.h"
#include "export/guardar_archivos.h"

namespace manifiesto {

// The flight's header fields as the window holds them when "Procesar" is pressed.
struct DatosVuelo {
    std::string vuelo;  // the flight number, as typed (not trimmed)
    std::string fecha;  // the date box's ten positions, blanks included
    int tipo = 0;       // 0 INGRESO, any other SALIDA
    std::string lugar;  // the foreign place, as typed
};

// A waybill row the run refused, for the window to point at.
struct FilaObservada {
    int fila = 0;        // in list order, from 0
    std::string motivo;  // one line, naming the field and its text
};

// What the run tells the window that started it. Every notification does nothing here, so a
// caller overrides only what it shows: the window all of them, the command line the messages.
class AvisosExportacion {
  public:
    virtual ~AvisosExportacion() = default;
    // A message in the error box. `detalles` holds the whole of a long list of which `mensaje`
    // shows the start; empty otherwise.
    virtual void MensajeError(const std::string& /*mensaje*/, const std::string& /*detalles*/) {}
    // Rows that stop the run, told before the message that names them.
    virtual void FilasObservadas(std::span<const FilaObservada> /*filas*/) {}
    // Why a run wrote nothing, in one line, after its message: for a status line that keeps
    // it once the box is closed. The system's reason for a save that failed.
    virtual void Fallida(const std::string& /*motivo*/) {}
    virtual void EnfocarVuelo() {}
    virtual void EnfocarFecha() {}
    virtual void EnfocarLugar() {}
    virtual void PosicionBarra(int /*posicion*/) {}
    // "Procesar", then "Excel".
    virtual void HabilitarComandos(bool /*habilitados*/) {}
};

// What the run needs of the machine.
struct EntornoExportacion {
    std::function<std::string()> directorioImportacion;  // looked up when the run needs it
    std::function<ConfiguracionRegional()> regional;
    const PaginaCodigosAnsi& ansi;
    // The save's files go through it; and "today" when anioActual is not given.
    Entorno& sistema;
    // Where the user's registry lives when it is a file (Linux), as the store reports it;
    // named by the message for a missing import directory. Empty on Windows.
    std::string almacenRegistro{};
    // "Today" for the two-digit-year window of the flight date: the year of sistema.Ahora()
    // when empty.
    std::function<int()> anioActual{};
    std::chrono::milliseconds esperaBloqueo = kEsperaBloqueo;
};

// "Procesar": checks the header fields, then builds the three files' lines as it checks the
// ticked rows, and saves them; a row that stops the run leaves every file as it was. Returns
// true when the three files were written. Once the header checks pass, "Procesar" and "Excel"
// are disabled for the run and enabled again however it ends; a run that writes nothing leaves
// the bar empty.
bool EjecutarExportacion(const DatosVuelo& vuelo, VistaFilas filas, AvisosExportacion& avisos,
                         const EntornoExportacion& entorno);

// The files the run writes into the import directory, in the order they are replaced: the only
// names a save there, or the recovery of one cut short, ever touches.
inline const std::vector<std::string> kArchivosImportacion = {"Manifest.txt", "BL.txt",
                                                              "BLLine.txt"};

// The bad-numbers message shows this many rows; the rest go to the details.
inline constexpr std::size_t kFilasEnMensaje = 20;

}  // namespace manifiesto
