#pragma once

#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "ventana/lista_guias.h"
#include "ventana/mascara_fecha.h"
#include "ventana/vista_principal.h"

namespace manifiesto::prueba {

struct CajaMostrada {
    std::string titulo;
    std::string texto;
    std::string detalles;
};

// The main window without a toolkit: boxes that hold texts, and a record of everything the
// logic did to it. Modal windows answer what the test says.
class VistaDePrueba : public VistaPrincipal {
  public:
    std::string vuelo;
    MascaraFecha fecha{"/"};
    int tipo = 0;
    std::string lugar = "CL SCL";
    std::string directorio = "label";
    int barra = 0;
    bool excel = true;
    bool procesar = true;
    std::optional<int> seleccionada;
    std::vector<std::string> focos;
    std::vector<CajaMostrada> cajas;
    // What the open dialog answers; nothing is a cancel.
    std::optional<std::string> libro;
    // What the "Datos" dialog does with the texts; nothing closes it without saving.
    std::function<bool(std::array<std::string, 9>&)> alEditar;
    std::vector<std::array<std::string, 9>> editadas;
    // What the password box answers, one per question, in order; none left is a cancel. The
    // texts it was shown with.
    std::vector<std::string> claves;
    std::vector<CajaMostrada> preguntasClave;
    std::string estado;
    bool leyendo = false;
    std::vector<int> mostradas;
    // What the list's observer heard: "reiniciada", "fila N", "marcas".
    std::vector<std::string> cambios;
    // Work posted to the window's thread, run when the test says.
    std::vector<std::function<void()>> pendientes;

    // Runs what was posted, in order, also what those tasks post; a worker may go on posting
    // meanwhile.
    void EjecutarPendientes() {
        for (;;) {
            std::vector<std::function<void()>> tareas;
            {
                const std::lock_guard<std::mutex> cerrojo(mutex_);
                tareas.swap(pendientes);
            }
            if (tareas.empty())
                return;
            for (auto& tarea : tareas)
                tarea();
        }
    }
    std::size_t CantidadPendientes() {
        const std::lock_guard<std::mutex> cerrojo(mutex_);
        return pendientes.size();
    }

    std::string TextoVuelo() const override { return vuelo; }
    std::string TextoFecha() const override { return fecha.Texto(); }
    void PonerTextoFecha(std::string_view texto) override { fecha.PonerTexto(texto); }
    int IndiceTipo() const override { return tipo; }
    std::string TextoLugar() const override { return lugar; }
    void Enfocar(Caja caja) override {
        focos.push_back(caja == Caja::Vuelo ? "vuelo" : caja == Caja::Fecha ? "fecha" : "lugar");
    }
    void PonerDirectorio(std::string_view texto) override { directorio = texto; }
    void PonerBarra(int posicion) override { barra = posicion; }
    void HabilitarExcel(bool habilitado) override { excel = habilitado; }
    void HabilitarProcesar(bool habilitado) override { procesar = habilitado; }
    std::optional<int> FilaSeleccionada() const override { return seleccionada; }
    void CajaError(const std::string& titulo, const std::string& texto,
                   const std::string& detalles) override {
        cajas.push_back({titulo, texto, detalles});
    }
    std::optional<std::string> ElegirLibro() override { return libro; }
    bool EditarGuia(std::array<std::string, 9>& textos) override {
        editadas.push_back(textos);
        return alEditar ? alEditar(textos) : false;
    }
    std::optional<ClaveSecreta> PedirClave(const std::string& titulo,
                                           const std::string& texto) override {
        const std::size_t n = preguntasClave.size();
        preguntasClave.push_back({titulo, texto, {}});
        if (n >= claves.size())
            return std::nullopt;
        return ClaveSecreta(claves[n]);
    }
    void MostrarFila(int fila) override { mostradas.push_back(fila); }
    void PonerEstado(std::string_view texto) override { estado = texto; }
    void Leyendo(bool si) override { leyendo = si; }
    void EnHiloDeVentana(std::function<void()> tarea) override {
        const std::lock_guard<std::mutex> cerrojo(mutex_);
        pendientes.push_back(std::move(tarea));
    }
    void AntesDeReiniciar() override {}
    void ListaReiniciada() override { cambios.push_back("reiniciada"); }
    void AntesDeAgregar(int, int) override {}
    void FilasAgregadas(int desde, int cantidad) override {
        cambios.push_back("agregadas " + std::to_string(desde) + " " + std::to_string(cantidad));
    }
    void FilaCambiada(int fila) override { cambios.push_back("fila " + std::to_string(fila)); }
    void MarcasCambiadas() override { cambios.push_back("marcas"); }

  private:
    std::mutex mutex_;
};

}  // namespace manifiesto::prueba
