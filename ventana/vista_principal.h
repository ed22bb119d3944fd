#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "base/clave_secreta.h"
#include "ventana/lista_guias.h"

namespace manifiesto {

// What the window's logic needs of the main window on screen, whatever toolkit draws it. Each
// front end implements it over its own controls; the logic calls it from the window's thread,
// except EnHiloDeVentana. Texts are UTF-8. The list's rows are in ListaGuias: the logic tells
// the view of their changes through ObservadorLista, and what marks a row through
// AnotacionesFilas.
class VistaPrincipal : public ObservadorLista {
  public:
    enum class Caja { Vuelo, Fecha, Lugar };

    virtual ~VistaPrincipal() = default;

    // The header fields, as the boxes hold them (the upper-case boxes give upper case).
    virtual std::string TextoVuelo() const = 0;
    // The date box's ten positions, separators in place and a space for each blank.
    virtual std::string TextoFecha() const = 0;
    // Text put into the date box, which fits it into its positions (MascaraFecha::PonerTexto).
    virtual void PonerTextoFecha(std::string_view texto) = 0;
    virtual int IndiceTipo() const = 0;  // 0 INGRESO, 1 SALIDA
    virtual std::string TextoLugar() const = 0;
    virtual void Enfocar(Caja caja) = 0;

    // The line at the bottom, after "Directorio de archivos:"; shown as plain text.
    virtual void PonerDirectorio(std::string_view texto) = 0;
    virtual void PonerBarra(int posicion) = 0;  // 0 to 100
    virtual void HabilitarExcel(bool habilitado) = 0;
    virtual void HabilitarProcesar(bool habilitado) = 0;
    // The list's selected row, if any.
    virtual std::optional<int> FilaSeleccionada() const = 0;
    // Selects a row and scrolls it into view.
    virtual void MostrarFila(int fila) = 0;
    // The line in Panel1 with the waybills' counts and totals and the last export's result.
    virtual void PonerEstado(std::string_view texto) = 0;

    // A workbook is being read on another thread: a busy cursor over the window, and "Excel"
    // offers to stop the read ("Detener") until it ends.
    virtual void Leyendo(bool leyendo) = 0;
    // Runs the task on the window's thread, after what is already waiting there. Called from
    // any thread; a task posted to a window that is gone is dropped.
    virtual void EnHiloDeVentana(std::function<void()> tarea) = 0;

    // The modal windows; each returns when the user closes it.
    //
    // A box with the error icon, this caption and text, and a single OK button. `detalles`,
    // when not empty, is the whole of a long text of which `texto` shows the start: the box
    // makes it reachable (a part that scrolls, or text that can be copied).
    virtual void CajaError(const std::string& titulo, const std::string& texto,
                           const std::string& detalles) = 0;
    // The open dialog `abrir` with the Excel filter: the chosen file's full path, with the
    // system's folder separators; nothing when cancelled.
    virtual std::optional<std::string> ElegirLibro() = 0;
    // The "Datos" dialog over a row's nine texts (caption, then sub-items 0 to 7), each put in
    // its upper-case box. True when closed with "Guardar", with the texts as the boxes give
    // them back.
    virtual bool EditarGuia(std::array<std::string, 9>& textos) = 0;
    // A box that asks for a workbook's password: this caption and text over one line whose
    // characters are not shown, "Aceptar" and "Cancelar". The password typed, or nothing when
    // cancelled. Nothing of it is kept once given.
    virtual std::optional<ClaveSecreta> PedirClave(const std::string& titulo,
                                                   const std::string& texto) = 0;
};

// The open dialog's one filter: its description and its pattern.
inline constexpr std::string_view kDescripcionFiltroExcel = "Archivo Excel (*.xl*)";
inline constexpr std::string_view kPatronFiltroExcel = "*.xl*";

}  // namespace manifiesto
