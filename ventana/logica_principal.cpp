#include "ventana/logica_principal.h"

#include <array>
#include <utility>

#include "config/directorio_importacion.h"
#include "config/fecha_regional.h"
#include "ventana/informe_errores.h"

namespace manifiesto {
namespace {

// The date box always holds a four-digit year, so a short pattern with a shorter year is
// written with the full one.
std::string PatronConAnioCompleto(const std::string& patron) {
    std::string resultado;
    bool entreComillas = false;
    for (std::size_t i = 0; i < patron.size();) {
        const char c = patron[i];
        if (c == '\'')
            entreComillas = !entreComillas;
        if (c == 'y' && !entreComillas) {
            std::size_t fin = i;
            while (fin < patron.size() && patron[fin] == 'y')
                ++fin;
            resultado += fin - i < 4 ? std::string("yyyy") : patron.substr(i, fin - i);
            i = fin;
            continue;
        }
        resultado += c;
        ++i;
    }
    return resultado;
}

// What the export run tells the window, said on the window's controls.
class AvisosVentana : public AvisosExportacion {
  public:
    AvisosVentana(LogicaPrincipal& logica, VistaPrincipal& vista)
        : logica_(logica), vista_(vista) {}

    void MensajeError(const std::string& mensaje, const std::string& detalles) override {
        logica_.MensajeError(mensaje, detalles);
    }
    void EnfocarVuelo() override { vista_.Enfocar(VistaPrincipal::Caja::Vuelo); }
    void EnfocarFecha() override { vista_.Enfocar(VistaPrincipal::Caja::Fecha); }
    void EnfocarLugar() override { vista_.Enfocar(VistaPrincipal::Caja::Lugar); }
    void PosicionBarra(int posicion) override { vista_.PonerBarra(posicion); }
    void HabilitarComandos(bool habilitados) override {
        vista_.HabilitarProcesar(habilitados);
        vista_.HabilitarExcel(habilitados);
    }

  private:
    LogicaPrincipal& logica_;
    VistaPrincipal& vista_;
};

}  // namespace

LogicaPrincipal::LogicaPrincipal(VistaPrincipal& vista, ServiciosVentana servicios)
    : vista_(vista), servicios_(std::move(servicios)) {
    try {
        titulo_ = TituloAplicacion(servicios_.nombreBaseEjecutable());
    } catch (const std::exception&) {
        titulo_ = "Manifiesto";
    }
}

std::string LogicaPrincipal::SeparadorFecha() const {
    try {
        return servicios_.regional().separadorFecha;
    } catch (const std::exception&) {
        return "/";
    }
}

std::string LogicaPrincipal::DirectorioImportacion() const {
    const std::unique_ptr<Registry> registro = servicios_.registro();
    const std::unique_ptr<PaginaCodigosAnsi> ansi = servicios_.paginaCodigos();
    const EntornoConfiguracion entorno{*registro, *ansi, servicios_.directorioWindows(),
                                       servicios_.nombreBaseEjecutable()};
    return ::manifiesto::DirectorioImportacion(entorno);
}

void LogicaPrincipal::InformarError(const std::string& mensaje) {
    vista_.CajaError(titulo_, TextoInformeError(mensaje), {});
}

void LogicaPrincipal::MensajeError(const std::string& mensaje, const std::string& detalles) {
    vista_.CajaError("Error", mensaje, detalles);
}

void LogicaPrincipal::FormCreate() {
    Protegido([this] {
        ConfiguracionRegional regional = servicios_.regional();
        regional.patronFechaCorta = PatronConAnioCompleto(regional.patronFechaCorta);
        const FechaVuelo hoy = servicios_.hoy();
        vista_.PonerTextoFecha(FechaCorta(regional, hoy.anio, hoy.mes, hoy.dia));

        const std::string directorio = DirectorioImportacion();
        vista_.PonerDirectorio(directorio.empty() ? "No definido" : directorio);
    });
}

void LogicaPrincipal::btnExcelClick() {
    Protegido([this] {
        const std::optional<std::string> ruta = vista_.ElegirLibro();
        if (!ruta)
            return;
        // The earlier rows go once a workbook is chosen; the read's rows come in at once at its
        // end, also the ones read before a failure.
        lista_.Limpiar();
        FilasEnMemoria leidas;
        try {
            servicios_.importar(*ruta, leidas, servicios_.regional());
        } catch (...) {
            lista_.Reemplazar(std::move(leidas.filas));
            throw;
        }
        lista_.Reemplazar(std::move(leidas.filas));
    });
}

void LogicaPrincipal::btnProcesarClick() {
    Protegido([this] {
        const DatosVuelo vuelo{vista_.TextoVuelo(), vista_.TextoFecha(), vista_.IndiceTipo(),
                               vista_.TextoLugar()};
        const std::unique_ptr<PaginaCodigosAnsi> ansi = servicios_.paginaCodigos();
        AvisosVentana avisos(*this, vista_);
        const EntornoExportacion entorno{
            .directorioImportacion = [this] { return DirectorioImportacion(); },
            .regional = servicios_.regional,
            .ansi = *ansi,
            .almacenRegistro = servicios_.registro()->UbicacionUsuario(),
            .anioActual = [this] { return servicios_.hoy().anio; },
        };
        servicios_.exportar(vuelo, lista_.Filas(), avisos, entorno);
    });
}

void LogicaPrincipal::listaDblClick() {
    Protegido([this] {
        const std::optional<int> fila = vista_.FilaSeleccionada();
        if (!fila)
            return;
        // Read before the dialog exists: a row left short fails here and no dialog is shown.
        const FilaGuia& guia = lista_.Fila(*fila);
        std::array<std::string, 9> textos;
        textos[0] = guia.Titulo();
        for (int i = 0; i < FilaGuia::kSubItems; ++i)
            textos[static_cast<std::size_t>(i) + 1] = guia.SubItem(i);
        if (!vista_.EditarGuia(textos))
            return;
        lista_.PonerTitulo(*fila, textos[0]);
        for (int i = 0; i < FilaGuia::kSubItems; ++i)
            lista_.ReemplazarSubItem(*fila, i, textos[static_cast<std::size_t>(i) + 1]);
    });
}

void LogicaPrincipal::Marcartodos1Click() {
    Protegido([this] { lista_.MarcarTodas(true); });
}

void LogicaPrincipal::Desmarcartodos1Click() {
    Protegido([this] { lista_.MarcarTodas(false); });
}

void LogicaPrincipal::FechaInvalida() {
    InformarError(kMensajeFechaInvalida);
}

}  // namespace manifiesto
