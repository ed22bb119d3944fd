#pragma once

#include "export/corrida_exportacion.h"

namespace manifiesto {

class TfrmPrincipal;

// What the export run sees of the main window: its header fields, the bar, the two buttons,
// the error box and the waybill list.
class VentanaExportacionQt : public VentanaExportacion {
  public:
    explicit VentanaExportacionQt(TfrmPrincipal& ventana) : ventana_(ventana) {}

    std::string TextoVuelo() const override;
    std::string TextoFecha() const override;
    int IndiceTipo() const override;
    std::string TextoLugar() const override;
    void EnfocarVuelo() override;
    void EnfocarFecha() override;
    void EnfocarLugar() override;
    void PosicionBarra(int posicion) override;
    void HabilitarProcesar(bool habilitado) override;
    void HabilitarExcel(bool habilitado) override;
    void MensajeError(const std::string& mensaje) override;
    const ListaGuias& Lista() const override;

  private:
    TfrmPrincipal& ventana_;
};

}  // namespace manifiesto
