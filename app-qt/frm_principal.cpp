/*
 * Builds the main window's controls and stands between them and LogicaPrincipal. Clicks, menu
 * picks and double clicks go to the logic, which reaches the controls through the VistaPrincipal
 * overrides: they read the boxes, set labels, bar and buttons, and open dialogs through modales_.
 * Notices of changed rows are passed on to modelo_, through which the list view shows them. The
 * logic is made first, then the controls, and FormCreate runs last. leyendo_ ties the busy cursor
 * and the text of btnExcel to a read under way, which the destructor ends before the controls go.
 */
#include "app-qt/frm_principal.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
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
#include "app-qt/mayusculas.h"
#include "app-qt/modelo_guias.h"
#include "app-qt/vista_guias.h"

namespace manifiesto {
namespace {

QString DesdeUtf8(std::string_view texto) {
    // The size is passed along because a string_view need not end in a null character.
    return QString::fromUtf8(texto.data(), static_cast<qsizetype>(texto.size()));
}

QToolButton* NuevoBotonRapido(QWidget* padre, const QString& texto, const QString& nombre,
                              int izquierda) {
    auto* boton = new QToolButton(padre);
    boton->setObjectName(nombre);
    boton->setText(texto);
    boton->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // Without a focus policy, a click leaves the focus in the box being typed in, so it does not
    // set off the date box's check on leaving.
    boton->setFocusPolicy(Qt::NoFocus);
    boton->setGeometry(izquierda, 6, 83, 27);
    return boton;
}

}  // namespace

// The logic receives this window before any control exists, and CrearControles in turn asks the
// logic for the date separator and the rows. FormCreate has to wait until the controls are there.
TfrmPrincipal::TfrmPrincipal(ServiciosVentana servicios, Modales modales, QWidget* padre)
    : QWidget(padre),
      modales_(std::move(modales)),
      logica_(std::make_unique<LogicaPrincipal>(*this, std::move(servicios))) {
    CrearControles();
    FormCreate();
}

TfrmPrincipal::~TfrmPrincipal() {
    // A read under way ends before anything it reports to goes.
    logica_->DetenerLectura();
    logica_->EsperarLectura();
    // The override cursor belongs to the application and would stay busy after the window is gone.
    if (leyendo_)
        QApplication::restoreOverrideCursor();
    // The list view reads the rows while it is hidden and torn down, and the rows belong to the
    // logic, a member: the controls go first.
    qDeleteAll(findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
}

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
    // The separator is taken once, here: the box builds its input mask from it in its constructor.
    txtFecha = new CajaFecha(DesdeUtf8(logica_->SeparadorFecha()), this);
    txtFecha->setObjectName(QStringLiteral("txtFecha"));
    txtFecha->setGeometry(377, 8, 81, 21);
    connect(txtFecha, &CajaFecha::EntradaInvalida, this, [this] { logica_->FechaInvalida(); });

    Label6 = NuevaEtiqueta(this, QStringLiteral("Tipo:"), 468, 11);
    tipo = new QComboBox(this);
    tipo->setObjectName(QStringLiteral("tipo"));
    tipo->setGeometry(513, 8, 137, 21);
    // The order is part of the contract with the logic, which gets only the index: 0 is INGRESO, 1
    // is SALIDA.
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
    // The bands below the header boxes touch: the bar ends at 36 + 9 = 45, where the list starts;
    // the list ends at 45 + 287 = 332, where the panel starts; the panel ends at 332 + 44 = 376,
    // which is kAlto. Changing one height means moving the bands under it.
    barra->setGeometry(0, 36, kAncho, 9);
    barra->setRange(0, 100);
    barra->setValue(0);
    barra->setTextVisible(false);
    barra->setFocusPolicy(Qt::NoFocus);

    // The model works on the logic's own rows, so it can be made only once the logic exists. The
    // view does not take ownership of it; modelo_ does.
    modelo_ = std::make_unique<ModeloGuias>(logica_->Lista());
    modelo_->UsarAnotaciones(logica_.get());
    lista = new VistaGuias(this);
    lista->setObjectName(QStringLiteral("lista"));
    lista->setGeometry(0, 45, kAncho, 287);
    lista->setModel(modelo_.get());

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    Marcartodos1 = PopupMenu1->addAction(QStringLiteral("Marcar todos"));
    Marcartodos1->setObjectName(QStringLiteral("Marcartodos1"));
    Desmarcartodos1 = PopupMenu1->addAction(QStringLiteral("Desmarcar todos"));
    Desmarcartodos1->setObjectName(QStringLiteral("Desmarcartodos1"));
    lista->setContextMenuPolicy(Qt::CustomContextMenu);
    // A scroll area reports this point in the coordinates of its viewport, hence the mapping
    // through viewport() and not through the list itself.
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
    labEstado = NuevaEtiqueta(Panel1, QString(), 16, 2);
    labEstado->setObjectName(QStringLiteral("labEstado"));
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

    // There may be no primary screen, and then the window keeps the position it has. The available
    // geometry leaves out the task bar, so the window is centred in what remains.
    if (const QScreen* pantalla = QGuiApplication::primaryScreen()) {
        setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size(),
                                        pantalla->availableGeometry()));
    }
}

std::string TfrmPrincipal::TextoVuelo() const {
    return txtVuelo->text().toStdString();
}

std::string TfrmPrincipal::TextoFecha() const {
    // Uses Texto() and not QLineEdit's text(), which drops the blanks of an input mask: the logic
    // gets all ten positions, with spaces for the blank ones.
    return txtFecha->Texto().toStdString();
}

void TfrmPrincipal::PonerTextoFecha(std::string_view texto) {
    txtFecha->PonerTexto(DesdeUtf8(texto));
}

int TfrmPrincipal::IndiceTipo() const {
    return tipo->currentIndex();
}

std::string TfrmPrincipal::TextoLugar() const {
    return lugar->text().toStdString();
}

// Whatever is neither Vuelo nor Fecha lands in the place box, so a new value of Caja needs its own
// branch here. The date box counts OtherFocusReason as a real arrival, unlike a change of window.
void TfrmPrincipal::Enfocar(Caja caja) {
    QWidget* const control = caja == Caja::Vuelo   ? static_cast<QWidget*>(txtVuelo)
                             : caja == Caja::Fecha ? static_cast<QWidget*>(txtFecha)
                                                   : static_cast<QWidget*>(lugar);
    control->setFocus(Qt::OtherFocusReason);
}

void TfrmPrincipal::PonerDirectorio(std::string_view texto) {
    labDirectorio->setText(DesdeUtf8(texto));
    // The label is outside any layout and keeps its old width until it is resized; a longer path
    // would be cut off.
    AjustarEtiqueta(*labDirectorio);
}

void TfrmPrincipal::PonerBarra(int posicion) {
    barra->setValue(posicion);
}

void TfrmPrincipal::HabilitarExcel(bool habilitado) {
    btnExcel->setEnabled(habilitado);
}

void TfrmPrincipal::HabilitarProcesar(bool habilitado) {
    btnProcesar->setEnabled(habilitado);
}

std::optional<int> TfrmPrincipal::FilaSeleccionada() const {
    return modelo_->FilaSeleccionada();
}

void TfrmPrincipal::MostrarFila(int fila) {
    const QModelIndex indice = modelo_->index(fila, 0);
    lista->setCurrentIndex(indice);
    lista->scrollTo(indice);
}

void TfrmPrincipal::PonerEstado(std::string_view texto) {
    labEstado->setText(DesdeUtf8(texto));
    AjustarEtiqueta(*labEstado);
}

void TfrmPrincipal::Leyendo(bool leyendo) {
    // Override cursors stack, so each one set needs exactly one restore. Without this check, two
    // calls with true and one with false would leave the cursor busy.
    if (leyendo == leyendo_)
        return;
    leyendo_ = leyendo;
    btnExcel->setText(leyendo ? QStringLiteral("Detener") : QStringLiteral("Excel"));
    if (leyendo) {
        QApplication::setOverrideCursor(Qt::BusyCursor);
    } else {
        QApplication::restoreOverrideCursor();
    }
}

// The call returns at once and the task runs later in the window's thread, even when the caller is
// already in that thread. Nothing may count on the task being done on return.
void TfrmPrincipal::EnHiloDeVentana(std::function<void()> tarea) {
    // Queued to the window: run by its event loop, dropped if the window is gone first.
    QMetaObject::invokeMethod(
        this, [tarea = std::move(tarea)] { tarea(); }, Qt::QueuedConnection);
}

void TfrmPrincipal::AntesDeReiniciar() {
    // modelo_ is empty until CrearControles makes it, while the logic already holds this window; a
    // notice arriving in between is dropped. The five notices below have the same check.
    if (modelo_)
        modelo_->AntesDeReiniciar();
}

void TfrmPrincipal::ListaReiniciada() {
    if (modelo_)
        modelo_->ListaReiniciada();
}

void TfrmPrincipal::AntesDeAgregar(int desde, int cantidad) {
    if (modelo_)
        modelo_->AntesDeAgregar(desde, cantidad);
}

void TfrmPrincipal::FilasAgregadas(int desde, int cantidad) {
    if (modelo_)
        modelo_->FilasAgregadas(desde, cantidad);
}

void TfrmPrincipal::FilaCambiada(int fila) {
    if (modelo_)
        modelo_->FilaCambiada(fila);
}

void TfrmPrincipal::MarcasCambiadas() {
    if (modelo_)
        modelo_->MarcasCambiadas();
}

// Keys get here only if the focused control leaves them unhandled. With a change in the date box
// to undo, Escape restores the date and the read goes on; it takes another Escape to stop the
// read.
void TfrmPrincipal::keyPressEvent(QKeyEvent* evento) {
    if (evento->key() == Qt::Key_Escape && logica_->Leyendo()) {
        logica_->DetenerLectura();
        evento->accept();
        return;
    }
    QWidget::keyPressEvent(evento);
}

void TfrmPrincipal::CajaError(const std::string& titulo, const std::string& texto,
                              const std::string& detalles) {
    modales_.cajaError(this, DesdeUtf8(titulo), DesdeUtf8(texto), DesdeUtf8(detalles));
}

std::optional<std::string> TfrmPrincipal::ElegirLibro() {
    // No path chosen comes back as nullopt, which is kept apart from an empty string.
    const std::optional<QString> ruta = modales_.abrir(this);
    if (!ruta)
        return std::nullopt;
    // The full path as the system writes it ("\" between folders on Windows).
    return QDir::toNativeSeparators(*ruta).toStdString();
}

std::optional<ClaveSecreta> TfrmPrincipal::PedirClave(const std::string& titulo,
                                                      const std::string& texto) {
    return modales_.pedirClave(this, DesdeUtf8(titulo), DesdeUtf8(texto));
}

bool TfrmPrincipal::EditarGuia(std::array<std::string, 9>& textos) {
    // A fresh dialog each time, released when the handler ends.
    const auto frmDatos = std::make_unique<TfrmDatos>();
    // Must follow the order of textos, since both are walked with the same index: textos[0] is the
    // AWD box and textos[8] the Embarcador box. The loops run to textos.size(), so the two need
    // nine entries each.
    QLineEdit* const cajas[] = {
        frmDatos->txtAWD,    frmDatos->txtPais,          frmDatos->txtCiudad,
        frmDatos->txtMaster, frmDatos->txtConsignatario, frmDatos->txtBultos,
        frmDatos->txtKilos,  frmDatos->txtDescripcion,   frmDatos->txtEmbarcador};
    for (std::size_t i = 0; i < textos.size(); ++i)
        cajas[i]->setText(DesdeUtf8(textos[i]));
    // Returning before the boxes are read back leaves the caller's texts untouched when the dialog
    // is not accepted.
    if (modales_.ejecutarDialogo(*frmDatos) != QDialog::Accepted)
        return false;
    for (std::size_t i = 0; i < textos.size(); ++i)
        textos[i] = cajas[i]->text().toStdString();
    return true;
}

}  // namespace manifiesto
