#include "app-qt/frm_principal.h"

#include <QComboBox>
#include <QDir>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QScreen>
#include <QStyle>
#include <QToolButton>

#include "app-qt/caja_fecha.h"
#include "app-qt/etiqueta.h"
#include "app-qt/frm_datos.h"
#include "app-qt/informe_errores.h"
#include "app-qt/mayusculas.h"
#include "app-qt/modelo_guias.h"
#include "app-qt/ventana_exportacion_qt.h"
#include "app-qt/vista_guias.h"
#include "config/directorio_importacion.h"
#include "config/fecha_regional.h"

namespace manifiesto {
namespace {

QString DesdeUtf8(const std::string& texto) {
    return QString::fromUtf8(texto.data(), static_cast<qsizetype>(texto.size()));
}

// The date box always holds a four-digit year, so a short pattern with a shorter year is
// written with the full one.
std::string PatronConAnioCompleto(const std::string& patron) {
    std::string resultado;
    bool entreComillas = false;
    for (std::size_t i = 0; i < patron.size();) {
        const char c = patron[i];
        if (c == '\'') {
            entreComillas = !entreComillas;
        }
        if (c == 'y' && !entreComillas) {
            std::size_t fin = i;
            while (fin < patron.size() && patron[fin] == 'y') {
                ++fin;
            }
            resultado += fin - i < 4 ? std::string("yyyy") : patron.substr(i, fin - i);
            i = fin;
            continue;
        }
        resultado += c;
        ++i;
    }
    return resultado;
}

QChar SeparadorFecha(const ConfiguracionRegional& regional) {
    const QString separador = DesdeUtf8(regional.separadorFecha);
    return separador.isEmpty() ? QChar(u'/') : separador.front();
}

QToolButton* NuevoBotonRapido(QWidget* padre, const QString& texto, const QString& nombre,
                              int izquierda) {
    auto* boton = new QToolButton(padre);
    boton->setObjectName(nombre);
    boton->setText(texto);
    boton->setToolButtonStyle(Qt::ToolButtonTextOnly);
    boton->setFocusPolicy(Qt::NoFocus);
    boton->setGeometry(izquierda, 6, 83, 27);
    return boton;
}

}  // namespace

TfrmPrincipal::TfrmPrincipal(DependenciasVentana dependencias, QWidget* padre)
    : QWidget(padre), dependencias_(std::move(dependencias)) {
    try {
        titulo_ = TituloAplicacion(DesdeUtf8(dependencias_.nombreBaseEjecutable()));
    } catch (const std::exception&) {
        titulo_ = QStringLiteral("Manifiesto");
    }
    CrearControles();
    FormCreate();
}

TfrmPrincipal::~TfrmPrincipal() = default;

void TfrmPrincipal::CrearControles() {
    setObjectName(QStringLiteral("frmPrincipal"));
    setWindowTitle(QStringLiteral("Importacion NORAV CARGO"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(kAncho, kAlto);
    setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
    setBackgroundRole(QPalette::Window);

    auto* mayusculas = new ValidadorMayusculas(this);

    labVuelo = NuevaEtiqueta(this, QStringLiteral("Vuelo:"), 8, 11);
    txtVuelo = new QLineEdit(this);
    txtVuelo->setObjectName(QStringLiteral("txtVuelo"));
    txtVuelo->setGeometry(56, 8, 273, 21);
    txtVuelo->setMaxLength(25);
    txtVuelo->setValidator(mayusculas);

    labFecha = NuevaEtiqueta(this, QStringLiteral("Fecha: "), 335, 11);
    ConfiguracionRegional regional;
    try {
        regional = dependencias_.regional();
    } catch (const std::exception&) {
        // FormCreate asks again and reports what fails.
    }
    txtFecha = new CajaFecha(SeparadorFecha(regional), this);
    txtFecha->setObjectName(QStringLiteral("txtFecha"));
    txtFecha->setGeometry(377, 8, 81, 21);
    connect(txtFecha, &CajaFecha::EntradaInvalida, this, &TfrmPrincipal::InformarError);

    Label6 = NuevaEtiqueta(this, QStringLiteral("Tipo:"), 468, 11);
    tipo = new QComboBox(this);
    tipo->setObjectName(QStringLiteral("tipo"));
    tipo->setGeometry(513, 8, 137, 21);
    tipo->addItems({QStringLiteral("INGRESO"), QStringLiteral("SALIDA")});
    tipo->setCurrentIndex(0);

    Label4 = NuevaEtiqueta(this, QStringLiteral("Lugar:"), 665, 11);
    lugar = new QLineEdit(this);
    lugar->setObjectName(QStringLiteral("lugar"));
    lugar->setGeometry(721, 8, 65, 21);
    lugar->setValidator(mayusculas);
    lugar->setText(QStringLiteral("CL SCL"));

    barra = new QProgressBar(this);
    barra->setObjectName(QStringLiteral("barra"));
    barra->setGeometry(0, 36, kAncho, 9);
    barra->setRange(0, 100);
    barra->setValue(0);
    barra->setTextVisible(false);
    barra->setFocusPolicy(Qt::NoFocus);

    guias_ = new ModeloGuias(this);
    lista = new VistaGuias(this);
    lista->setObjectName(QStringLiteral("lista"));
    lista->setGeometry(0, 45, kAncho, 287);
    lista->setModel(guias_);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    Marcartodos1 = PopupMenu1->addAction(QStringLiteral("Marcar todos"));
    Marcartodos1->setObjectName(QStringLiteral("Marcartodos1"));
    Desmarcartodos1 = PopupMenu1->addAction(QStringLiteral("Desmarcar todos"));
    Desmarcartodos1->setObjectName(QStringLiteral("Desmarcartodos1"));
    lista->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(lista, &QWidget::customContextMenuRequested, this, [this](const QPoint& punto) {
        PopupMenu1->popup(lista->viewport()->mapToGlobal(punto));
    });

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setGeometry(0, 332, kAncho, 44);
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Panel1->setLineWidth(1);
    Panel1->setFocusPolicy(Qt::NoFocus);
    Label1 = NuevaEtiqueta(Panel1, QStringLiteral("Directorio de archivos:"), 16, 16);
    labDirectorio = NuevaEtiqueta(Panel1, QStringLiteral("label"), 136, 16);
    labDirectorio->setObjectName(QStringLiteral("labDirectorio"));
    btnExcel = NuevoBotonRapido(Panel1, QStringLiteral("Excel"), QStringLiteral("btnExcel"), 784);
    btnProcesar =
        NuevoBotonRapido(Panel1, QStringLiteral("Procesar"), QStringLiteral("btnProcesar"), 873);

    // The place box comes after the list.
    setTabOrder(txtVuelo, txtFecha);
    setTabOrder(txtFecha, tipo);
    setTabOrder(tipo, lista);
    setTabOrder(lista, lugar);
    txtVuelo->setFocus(Qt::OtherFocusReason);

    connect(btnExcel, &QToolButton::clicked, this, &TfrmPrincipal::btnExcelClick);
    connect(btnProcesar, &QToolButton::clicked, this, &TfrmPrincipal::btnProcesarClick);
    connect(lista, &VistaGuias::DobleClic, this, &TfrmPrincipal::listaDblClick);
    connect(Marcartodos1, &QAction::triggered, this, &TfrmPrincipal::Marcartodos1Click);
    connect(Desmarcartodos1, &QAction::triggered, this, &TfrmPrincipal::Desmarcartodos1Click);

    if (const QScreen* pantalla = QGuiApplication::primaryScreen()) {
        setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size(),
                                        pantalla->availableGeometry()));
    }
}

std::string TfrmPrincipal::DirectorioImportacion() const {
    const std::unique_ptr<Registry> registro = dependencias_.registro();
    const std::unique_ptr<PaginaCodigosAnsi> ansi = dependencias_.paginaCodigos();
    const EntornoConfiguracion entorno{*registro, *ansi, dependencias_.directorioWindows(),
                                       dependencias_.nombreBaseEjecutable()};
    return ::manifiesto::DirectorioImportacion(entorno);
}

void TfrmPrincipal::InformarError(const QString& mensaje) {
    dependencias_.modales.cajaError(this, titulo_, TextoInformeError(mensaje));
}

void TfrmPrincipal::FormCreate() {
    Protegido([this] {
        ConfiguracionRegional regional = dependencias_.regional();
        regional.patronFechaCorta = PatronConAnioCompleto(regional.patronFechaCorta);
        const QDate hoy = dependencias_.hoy();
        txtFecha->PonerTexto(DesdeUtf8(FechaCorta(regional, hoy.year(), hoy.month(), hoy.day())));

        const std::string directorio = DirectorioImportacion();
        labDirectorio->setText(directorio.empty() ? QStringLiteral("No definido")
                                                  : DesdeUtf8(directorio));
        AjustarEtiqueta(*labDirectorio);
    });
}

void TfrmPrincipal::btnExcelClick() {
    Protegido([this] {
        const std::optional<QString> ruta = dependencias_.modales.abrir(this);
        if (!ruta) {
            return;
        }
        // The full path as the system writes it ("\\" between folders on Windows).
        dependencias_.importar(QDir::toNativeSeparators(*ruta).toStdString(), *guias_,
                               dependencias_.regional());
    });
}

void TfrmPrincipal::btnProcesarClick() {
    Protegido([this] {
        VentanaExportacionQt ventana(*this);
        const std::unique_ptr<PaginaCodigosAnsi> ansi = dependencias_.paginaCodigos();
        const EntornoExportacion entorno{
            .directorioImportacion = [this] { return DirectorioImportacion(); },
            .regional = dependencias_.regional,
            .ansi = *ansi,
            .almacenRegistro = dependencias_.registro()->UbicacionUsuario(),
        };
        dependencias_.exportar(ventana, entorno);
    });
}

void TfrmPrincipal::listaDblClick() {
    Protegido([this] {
        const std::optional<int> fila = guias_->FilaSeleccionada();
        if (!fila) {
            return;
        }
        // A fresh dialog each time, released when the handler ends, shown or not.
        const auto frmDatos = std::make_unique<TfrmDatos>();
        frmDatos->txtAWD->setText(DesdeUtf8(guias_->Titulo(*fila)));
        QLineEdit* const cajas[] = {frmDatos->txtPais,        frmDatos->txtCiudad,
                                    frmDatos->txtMaster,      frmDatos->txtConsignatario,
                                    frmDatos->txtBultos,      frmDatos->txtKilos,
                                    frmDatos->txtDescripcion, frmDatos->txtEmbarcador};
        for (int i = 0; i < static_cast<int>(std::size(cajas)); ++i) {
            cajas[i]->setText(DesdeUtf8(guias_->SubItem(*fila, i)));
        }
        if (dependencias_.modales.ejecutarDialogo(*frmDatos) != QDialog::Accepted) {
            return;
        }
        guias_->PonerTitulo(*fila, frmDatos->txtAWD->text().toStdString());
        for (int i = 0; i < static_cast<int>(std::size(cajas)); ++i) {
            guias_->ReemplazarSubItem(*fila, i, cajas[i]->text().toStdString());
        }
    });
}

void TfrmPrincipal::Marcartodos1Click() {
    Protegido([this] { guias_->MarcarTodas(true); });
}

void TfrmPrincipal::Desmarcartodos1Click() {
    Protegido([this] { guias_->MarcarTodas(false); });
}

}  // namespace manifiesto
