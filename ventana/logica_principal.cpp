#include "ventana/logica_principal.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <iterator>
#include <limits>
#include <mutex>
#include <thread>
#include <utility>

#include "config/directorio_importacion.h"
#include "config/fecha_regional.h"
#include "export/corrida_exportacion.h"
#include "export/guardar_archivos.h"
#include "import/clave_necesaria.h"
#include "ventana/informe_errores.h"
#include "ventana/texto_estado.h"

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
    void FilasObservadas(std::span<const FilaObservada> filas) override {
        logica_.MarcarRechazadas(filas);
    }
    void Fallida(const std::string& motivo) override { motivo_ = motivo; }
    void EnfocarVuelo() override { vista_.Enfocar(VistaPrincipal::Caja::Vuelo); }
    void EnfocarFecha() override { vista_.Enfocar(VistaPrincipal::Caja::Fecha); }
    void EnfocarLugar() override { vista_.Enfocar(VistaPrincipal::Caja::Lugar); }
    void PosicionBarra(int posicion) override { vista_.PonerBarra(posicion); }
    void HabilitarComandos(bool habilitados) override {
        vista_.HabilitarProcesar(habilitados);
        vista_.HabilitarExcel(habilitados);
    }

    // Why the run wrote nothing, as it told it.
    const std::string& Motivo() const { return motivo_; }

  private:
    LogicaPrincipal& logica_;
    VistaPrincipal& vista_;
    std::string motivo_;
};

}  // namespace

// One read of a workbook on its own thread. The worker passes its rows on in batches through a
// box the window's thread empties: the first batch as soon as it fills a screen, then one every
// so often, so that the list grows while the read goes on without the window being woken for
// every row, nor asked to lay its list out again more than a few times a second.
class LogicaPrincipal::Lectura : public ProgresoLectura {
  public:
    Lectura(VistaPrincipal& vista, std::string ruta, std::optional<ClaveSecreta> clave)
        : ruta_(std::move(ruta)), clave_(std::move(clave)), vista_(vista) {}
    ~Lectura() override {
        Detener();
        if (hilo_.joinable())
            hilo_.join();
    }

    void Iniciar(LogicaPrincipal& logica, const ServiciosVentana& servicios,
                 ConfiguracionRegional regional) {
        hilo_ = std::thread(
            [this, &logica, importar = servicios.importar, regional = std::move(regional)] {
                FilasPorLotes filas(*this, logica);
                try {
                    importar(ruta_, filas, regional, this, clave_ ? &*clave_ : nullptr);
                } catch (...) {
                    error_ = std::current_exception();
                }
                // The rest, a row a failure cut short too, goes with the end.
                try {
                    Depositar(filas.Entregar(), nullptr);
                } catch (...) {
                    if (!error_)
                        error_ = std::current_exception();
                }
                vista_.EnHiloDeVentana([&logica] { logica.TerminarLectura(); });
            });
    }

    void Avance(std::uint64_t hecho, std::uint64_t total) override {
        if (total == 0)
            return;
        hecho_ = hecho;
        total_ = total;
        const int porcentaje =
            static_cast<int>(std::min<std::uint64_t>(hecho, total) * 100 / total);
        if (porcentaje != porcentaje_.exchange(porcentaje))
            vista_.EnHiloDeVentana([&vista = vista_, porcentaje] { vista.PonerBarra(porcentaje); });
    }
    bool Cancelado() const override { return cancelada_; }

    void Detener() {
        {
            const std::lock_guard<std::mutex> cerrojo(mutex_);
            cancelada_ = true;
        }
        tomadas_.notify_all();
    }
    // Whoever waits for the worker to end takes no rows meanwhile: it may pass on all it has.
    void Esperar() {
        {
            const std::lock_guard<std::mutex> cerrojo(mutex_);
            sinLimite_ = true;
        }
        tomadas_.notify_all();
        if (hilo_.joinable())
            hilo_.join();
    }

    // The batches passed on and not yet taken, in order; `deNuevo` tells whether the rows the
    // list took before them are to go first (the read started over).
    std::vector<std::vector<FilaGuia>> Tomar(bool& deNuevo) {
        std::vector<std::vector<FilaGuia>> lotes;
        {
            const std::lock_guard<std::mutex> cerrojo(mutex_);
            despierta_ = false;
            enBuzon_ = 0;
            deNuevo = std::exchange(deNuevo_, false);
            lotes = std::exchange(buzon_, {});
        }
        tomadas_.notify_all();
        return lotes;
    }

    // How many rows the whole read will have, judged from the part of the workbook read so far;
    // 0 until that part says enough.
    int Previstas() const { return previstas_; }

    // The window could not take the rows: the read stops and what it still passes on goes.
    bool descartada_ = false;
    // The rows the list and the checks have room for.
    int reservadas_ = 0;

    const std::string ruta_;
    // The password the user gave, for this read only: wiped when the read goes.
    const std::optional<ClaveSecreta> clave_;
    std::exception_ptr error_;

  private:
    // The reader's sink on the worker: the rows as FilasEnMemoria builds them, handed over
    // whole, never one a reader is still filling.
    class FilasPorLotes : public FilasEnMemoria {
      public:
        FilasPorLotes(Lectura& lectura, LogicaPrincipal& logica)
            : lectura_(lectura), logica_(logica), ultima_(std::chrono::steady_clock::now()) {}

        void MarcarUltima() override {
            FilasEnMemoria::MarcarUltima();
            if (filas.size() < siguiente_)
                return;
            const auto ahora = std::chrono::steady_clock::now();
            if (lotes_ > 0 && ahora - ultima_ < kIntervalo && filas.size() < kLoteMayor) {
                siguiente_ = filas.size() + kPaso;
                return;
            }
            leidas_ += filas.size();
            lectura_.Prever(leidas_);
            const std::size_t lote = filas.size();
            lectura_.Depositar(Entregar(), &logica_);
            // The next batch is about as long: room for it spares growing it row by row.
            filas.reserve(lote);
            ++lotes_;
            ultima_ = ahora;
            siguiente_ = kPaso;
        }

        void Reiniciar() override {
            FilasEnMemoria::Reiniciar();
            lectura_.DeNuevo(logica_);
            siguiente_ = kPrimeras;
            lotes_ = 0;
            leidas_ = 0;
        }

      private:
        // More than a screenful of the list; then the clock is looked at every kPaso rows.
        static constexpr std::size_t kPrimeras = 64;
        static constexpr std::size_t kPaso = 512;
        static constexpr auto kIntervalo = std::chrono::milliseconds(100);
        // A batch goes sooner when it is this long: rows waiting take more room than rows in
        // the list.
        static constexpr std::size_t kLoteMayor = 16384;

        Lectura& lectura_;
        LogicaPrincipal& logica_;
        std::size_t siguiente_ = kPrimeras;
        std::size_t lotes_ = 0;
        std::size_t leidas_ = 0;
        std::chrono::steady_clock::time_point ultima_;
    };

    // The rows of a manifest take about the same bytes each: once a twentieth of the workbook
    // has been read, the rows so far tell how many the whole holds.
    void Prever(std::size_t leidas) {
        const std::uint64_t hecho = hecho_;
        const std::uint64_t total = total_;
        if (hecho == 0 || hecho < total / 20)
            return;
        const std::uint64_t previstas = leidas * total / hecho;
        previstas_ =
            static_cast<int>(std::min<std::uint64_t>(previstas, std::numeric_limits<int>::max()));
    }

    // Into the box; the window is woken (through `logica`) unless it already has been and has
    // not yet emptied it. A reader faster than the window waits while the box is full: rows
    // waiting there take several times the room they take in the list, and a million of them
    // would otherwise pile up. The last batch (without `logica`) never waits.
    void Depositar(std::vector<FilaGuia> filas, LogicaPrincipal* logica) {
        if (filas.empty())
            return;
        bool despertar = false;
        {
            std::unique_lock<std::mutex> cerrojo(mutex_);
            if (logica != nullptr)
                tomadas_.wait(
                    cerrojo, [this] { return enBuzon_ < kLlenoBuzon || sinLimite_ || cancelada_; });
            enBuzon_ += filas.size();
            buzon_.push_back(std::move(filas));
            despertar = logica != nullptr && !despierta_;
            despierta_ = despierta_ || despertar;
        }
        if (despertar)
            vista_.EnHiloDeVentana([logica] { logica->TomarFilas(); });
    }

    // The rows passed on so far do not count: those not yet taken go, and the window is told
    // to empty its list before it takes the next.
    void DeNuevo(LogicaPrincipal& logica) {
        bool despertar = false;
        {
            const std::lock_guard<std::mutex> cerrojo(mutex_);
            buzon_.clear();
            enBuzon_ = 0;
            deNuevo_ = true;
            despertar = !despierta_;
            despierta_ = true;
        }
        tomadas_.notify_all();
        if (despertar)
            vista_.EnHiloDeVentana([&logica] { logica.TomarFilas(); });
    }

    VistaPrincipal& vista_;
    std::atomic<bool> cancelada_ = false;
    std::atomic<int> porcentaje_ = -1;
    std::atomic<std::uint64_t> hecho_ = 0;
    std::atomic<std::uint64_t> total_ = 0;
    std::atomic<int> previstas_ = 0;
    // Rows in the box past which the reader waits: a few hundredths of a second of reading.
    static constexpr std::size_t kLlenoBuzon = 16384;

    std::mutex mutex_;
    std::condition_variable tomadas_;
    std::vector<std::vector<FilaGuia>> buzon_;
    std::size_t enBuzon_ = 0;
    bool sinLimite_ = false;
    bool deNuevo_ = false;
    bool despierta_ = false;
    std::thread hilo_;
};

LogicaPrincipal::LogicaPrincipal(VistaPrincipal& vista, ServiciosVentana servicios)
    : vista_(vista), servicios_(std::move(servicios)) {
    try {
        titulo_ = TituloAplicacion(servicios_.nombreBaseEjecutable());
    } catch (const std::exception&) {
        titulo_ = "Manifiesto";
    }
    lista_.Observar(this);
}

LogicaPrincipal::~LogicaPrincipal() {
    lista_.Observar(nullptr);
    lectura_.reset();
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
                                       servicios_.nombreBaseEjecutable(), *servicios_.sistema};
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
        separadorDecimal_ = regional.separadorDecimal;
        revision_ = NuevaRevision();
        regional.patronFechaCorta = PatronConAnioCompleto(regional.patronFechaCorta);
        const FechaVuelo hoy = servicios_.hoy();
        vista_.PonerTextoFecha(FechaCorta(regional, hoy.anio, hoy.mes, hoy.dia));

        const std::string directorio = DirectorioImportacion();
        vista_.PonerDirectorio(directorio.empty() ? "No definido" : directorio);
        // A save cut short by a crash or a power cut is finished or undone before the user, or
        // the suite, looks at the files.
        if (!directorio.empty())
            RecuperarGuardados(*servicios_.sistema, directorio, kArchivosImportacion);
    });
}

void LogicaPrincipal::btnExcelClick() {
    Protegido([this] {
        if (Leyendo()) {
            DetenerLectura();
            return;
        }
        const std::optional<std::string> ruta = vista_.ElegirLibro();
        if (!ruta)
            return;
        IniciarLectura(*ruta);
    });
}

void LogicaPrincipal::IniciarLectura(const std::string& ruta, std::optional<ClaveSecreta> clave) {
    // The earlier rows go once a workbook is chosen; the read's come in as it goes on, also the
    // ones read before a failure.
    lista_.Limpiar();
    resultado_.clear();
    resultadoFallido_ = false;
    ConfiguracionRegional regional = servicios_.regional();
    separadorDecimal_ = regional.separadorDecimal;
    revision_ = NuevaRevision();
    ActualizarEstado();
    lectura_ = std::make_unique<Lectura>(vista_, ruta, std::move(clave));
    vista_.HabilitarProcesar(false);
    vista_.PonerBarra(0);
    vista_.Leyendo(true);
    lectura_->Iniciar(*this, servicios_, std::move(regional));
}

void LogicaPrincipal::TomarFilas() {
    if (lectura_)
        AgregarLeidas(*lectura_);
}

void LogicaPrincipal::AgregarLeidas(Lectura& lectura) {
    bool deNuevo = false;
    std::vector<std::vector<FilaGuia>> lotes = lectura.Tomar(deNuevo);
    if (lectura.descartada_)
        return;
    if (deNuevo) {
        lectura.reservadas_ = 0;
        Protegido([this] { lista_.Limpiar(); });
    }
    if (lotes.empty())
        return;
    // Runs from the window's event loop, where nothing may escape. The rows' checks are made
    // as they come in, which may run out of memory as well as the rows themselves: the list is
    // then left empty rather than with rows its checks do not cover, and the read stops.
    try {
        // Room for the whole read at once spares moving every row each time the list grows. A
        // forecast from a workbook whose rows are not alike is taken no further than four times
        // the rows there are; and with a quarter more, as it may creep up while the read goes
        // on: each new room moves every row again, while room never written takes no memory.
        // Not so the checks' table of numbers, written whole when made: it is made for the
        // forecast alone, and grows by itself if need be.
        std::size_t llegadas = 0;
        for (const std::vector<FilaGuia>& lote : lotes)
            llegadas += lote.size();
        const auto habra = static_cast<std::int64_t>(lista_.Cantidad() + llegadas);
        const std::int64_t previstas = std::min<std::int64_t>(lectura.Previstas(), habra * 4);
        if (previstas > lectura.reservadas_ && previstas > habra) {
            lectura.reservadas_ = static_cast<int>(
                std::min<std::int64_t>(previstas + previstas / 4, std::numeric_limits<int>::max()));
            lista_.Reservar(lectura.reservadas_);
            revision_.Reservar(lectura.reservadas_,
                               static_cast<int>(std::min<std::int64_t>(
                                   previstas + previstas / 32, std::numeric_limits<int>::max())));
        }
        lista_.Agregar(lotes);
    } catch (const std::exception& error) {
        lectura.descartada_ = true;
        lectura.Detener();
        Protegido([this] { lista_.Limpiar(); });
        InformarError(TextoDeError(error));
    }
}

void LogicaPrincipal::TerminarLectura() {
    if (!lectura_)
        return;
    lectura_->Esperar();
    const std::unique_ptr<Lectura> lectura = std::move(lectura_);
    AgregarLeidas(*lectura);
    vista_.Leyendo(false);
    vista_.PonerBarra(0);
    vista_.HabilitarProcesar(true);
    if (lectura->error_ && !lectura->descartada_) {
        try {
            std::rethrow_exception(lectura->error_);
        } catch (const LecturaCancelada&) {
            resultado_ = "lectura detenida";
            resultadoFallido_ = false;
        } catch (const ClaveNecesaria& error) {
            // Asked again until the right one or a cancel; each try reads afresh.
            const std::string texto =
                std::string(error.Incorrecta() ? "La contraseña no es correcta.\n\n" : "") +
                "El libro «" + lectura->ruta_ +
                "» está protegido con contraseña. Escriba la contraseña para abrirlo:";
            if (std::optional<ClaveSecreta> clave = vista_.PedirClave(titulo_, texto)) {
                ActualizarEstado();
                Protegido([&] { IniciarLectura(lectura->ruta_, std::move(clave)); });
                return;
            }
        } catch (const std::exception& error) {
            InformarError(TextoDeError(error));
        } catch (...) {
            InformarError("Error inesperado");
        }
    }
    ActualizarEstado();
}

void LogicaPrincipal::ColocarLectura(std::vector<FilaGuia> filas,
                                     std::optional<RevisionGuias> revision) {
    revisionLeida_ = std::move(revision);
    lista_.Reemplazar(std::move(filas));
}

void LogicaPrincipal::DetenerLectura() {
    if (lectura_)
        lectura_->Detener();
}

void LogicaPrincipal::EsperarLectura() {
    if (lectura_)
        lectura_->Esperar();
}

void LogicaPrincipal::btnProcesarClick() {
    Protegido([this] {
        const DatosVuelo vuelo{vista_.TextoVuelo(), vista_.TextoFecha(), vista_.IndiceTipo(),
                               vista_.TextoLugar()};
        const std::unique_ptr<PaginaCodigosAnsi> ansi = servicios_.paginaCodigos();
        AvisosVentana avisos(*this, vista_);
        const EntornoExportacion entorno{
            // The line at the bottom shows the directory the run uses, not the one of start-up.
            .directorioImportacion =
                [this] {
                    const std::string directorio = DirectorioImportacion();
                    vista_.PonerDirectorio(directorio.empty() ? "No definido" : directorio);
                    return directorio;
                },
            .regional = servicios_.regional,
            .ansi = *ansi,
            .sistema = *servicios_.sistema,
            .almacenRegistro = servicios_.registro()->UbicacionUsuario(),
            .anioActual = [this] { return servicios_.hoy().anio; },
        };
        QuitarRechazos();
        PonerResultado({});
        bool escrito = false;
        try {
            escrito = servicios_.exportar(vuelo, lista_.Filas(), avisos, entorno);
        } catch (const std::exception& error) {
            PonerFallo(error.what());
            throw;
        } catch (...) {
            PonerFallo("Error inesperado");
            throw;
        }
        if (!escrito) {
            PonerFallo(avisos.Motivo());
        } else {
            const auto [hora, minuto] = servicios_.hora();
            char reloj[8];
            std::snprintf(reloj, sizeof reloj, "%02d:%02d", hora % 100, minuto % 100);
            const auto marcadas = revision_.Totales().guias;
            PonerResultado(EnteroAgrupado(marcadas, separadorDecimal_) +
                           (marcadas == 1 ? " guía exportada" : " guías exportadas") + " a las " +
                           reloj);
        }
    });
}

void LogicaPrincipal::PonerResultado(std::string resultado, bool fallido) {
    resultado_ = std::move(resultado);
    resultadoFallido_ = fallido;
    ActualizarEstado();
}

void LogicaPrincipal::PonerFallo(std::string_view motivo) {
    // One line: the status line has no room for more.
    std::string linea(motivo.substr(0, motivo.find('\n')));
    PonerResultado(linea.empty() ? "exportación fallida" : "exportación fallida: " + linea, true);
}

void LogicaPrincipal::OlvidarFallo() {
    // A failure's reason may no longer hold once the rows change; a success stays the last
    // export's result.
    if (resultadoFallido_) {
        resultado_.clear();
        resultadoFallido_ = false;
    }
}

void LogicaPrincipal::listaDblClick() {
    Protegido([this] {
        const std::optional<int> fila = vista_.FilaSeleccionada();
        if (!fila)
            return;
        // Read before the dialog exists: a row left short fails here and no dialog is shown.
        const VistaFila guia = lista_.Fila(*fila);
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

void LogicaPrincipal::MarcarRechazadas(std::span<const FilaObservada> filas) {
    QuitarRechazos();
    for (const FilaObservada& observada : filas) {
        std::string& motivo = rechazadas_[observada.fila];
        motivo += (motivo.empty() ? "" : "\n") + observada.motivo;
    }
    for (const auto& [fila, motivo] : rechazadas_)
        vista_.FilaCambiada(fila);
    if (!rechazadas_.empty())
        vista_.MostrarFila(rechazadas_.begin()->first);
}

void LogicaPrincipal::QuitarRechazos() {
    const std::map<int, std::string> antes = std::move(rechazadas_);
    rechazadas_.clear();
    for (const auto& [fila, motivo] : antes)
        vista_.FilaCambiada(fila);
}

AnotacionesFilas::Marca LogicaPrincipal::MarcaDeFila(int fila) const {
    if (rechazadas_.contains(fila))
        return Marca::Rechazo;
    if (fila >= 0 && fila < revision_.Cantidad() && revision_.TieneAvisos(fila))
        return Marca::Aviso;
    return Marca::Ninguna;
}

std::string LogicaPrincipal::TextoDeFila(int fila) const {
    std::string texto;
    if (const auto rechazo = rechazadas_.find(fila); rechazo != rechazadas_.end())
        texto = rechazo->second;
    if (fila >= 0 && fila < revision_.Cantidad()) {
        const std::string avisos = revision_.TextoAvisos(fila);
        if (!avisos.empty())
            texto += (texto.empty() ? "" : "\n") + avisos;
    }
    return texto;
}

void LogicaPrincipal::AntesDeReiniciar() {
    vista_.AntesDeReiniciar();
}

void LogicaPrincipal::ListaReiniciada() {
    rechazadas_.clear();
    if (revisionLeida_) {
        revision_ = std::move(*revisionLeida_);
        revisionLeida_.reset();
    } else {
        revision_ = NuevaRevision();
        for (int fila = 0; fila < lista_.Cantidad(); ++fila)
            revision_.Agregar(FilaRevision(lista_.Fila(fila)));
    }
    vista_.ListaReiniciada();
    ActualizarEstado();
}

void LogicaPrincipal::AntesDeAgregar(int desde, int cantidad) {
    vista_.AntesDeAgregar(desde, cantidad);
}

void LogicaPrincipal::FilasAgregadas(int desde, int cantidad) {
    // The view first: it has been told rows are coming and must hear that they came.
    vista_.FilasAgregadas(desde, cantidad);
    for (int fila = desde; fila < desde + cantidad; ++fila)
        revision_.Agregar(FilaRevision(lista_.Fila(fila)));
    ActualizarEstado();
}

void LogicaPrincipal::FilaCambiada(int fila) {
    rechazadas_.erase(fila);
    OlvidarFallo();
    const FilasCambiadas otras = revision_.Actualizar(fila, FilaRevision(lista_.Fila(fila)));
    vista_.FilaCambiada(fila);
    for (const int otra : otras)
        vista_.FilaCambiada(otra);
    ActualizarEstado();
}

void LogicaPrincipal::MarcasCambiadas() {
    rechazadas_.clear();
    OlvidarFallo();
    for (int fila = 0; fila < lista_.Cantidad(); ++fila)
        revision_.Marcar(fila, lista_.Fila(fila).Marcada());
    vista_.MarcasCambiadas();
    ActualizarEstado();
}

RevisionGuias LogicaPrincipal::NuevaRevision() const {
    return RevisionGuias(separadorDecimal_,
                         [this](int fila) { return FilaRevision(lista_.Fila(fila)); });
}

void LogicaPrincipal::ActualizarEstado() {
    vista_.PonerEstado(
        TextoEstado(lista_.Cantidad(), revision_.Totales(), separadorDecimal_, resultado_));
}

}  // namespace manifiesto
