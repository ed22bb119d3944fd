/*
 * Serves the rows of a ListaGuias to Qt's views and writes ticks and edited captions back to it.
 * Rows are fetched from the list at each read, so no copy here can go stale. setData() changes the
 * list without emitting dataChanged itself: the views learn of it when the observer calls reach
 * this model. Resets and insertions come in pairs, the first call before the list changes and the
 * second after it.
 */
#include "app-qt/modelo_guias.h"

#include <array>
#include <string_view>

#include <QColor>

namespace manifiesto {
namespace {

const std::array<const char*, ModeloGuias::kColumnas> kEncabezados = {
    "AWB",    "Pais",  "Ciudad",      "Master",    "Consignatario",
    "Bultos", "Kilos", "Descripción", "Embarcador"};

QString DesdeUtf8(std::string_view texto) {
    return QString::fromUtf8(texto.data(), static_cast<qsizetype>(texto.size()));
}

}  // namespace

ModeloGuias::ModeloGuias(ListaGuias& lista, QObject* padre)
    : QAbstractTableModel(padre), lista_(lista) {}

std::optional<int> ModeloGuias::FilaSeleccionada() const {
    // The QPointer turns null once the view's selection model is destroyed, so a late call gives
    // no row instead of reading a dead object.
    if (seleccion_ == nullptr)
        return std::nullopt;
    const QModelIndexList filas = seleccion_->selectedRows();
    if (filas.isEmpty())
        return std::nullopt;
    return filas.constFirst().row();
}

void ModeloGuias::AntesDeReiniciar() {
    beginResetModel();
}

void ModeloGuias::ListaReiniciada() {
    endResetModel();
}

void ModeloGuias::AntesDeAgregar(int desde, int cantidad) {
    // Qt wants the last row included: 3 rows added from row 10 are announced as 10 to 12. So
    // `cantidad` must be at least 1, or the last row would come before the first.
    beginInsertRows(QModelIndex(), desde, desde + cantidad - 1);
}

void ModeloGuias::FilasAgregadas(int, int) {
    endInsertRows();
}

void ModeloGuias::FilaCambiada(int fila) {
    emit dataChanged(index(fila, 0), index(fila, kColumnas - 1));
}

void ModeloGuias::MarcasCambiadas() {
    // Ticks change the checks of many rows, so their colours too.
    if (lista_.Cantidad() > 0)
        emit dataChanged(index(0, 0), index(lista_.Cantidad() - 1, kColumnas - 1));
}

int ModeloGuias::rowCount(const QModelIndex& padre) const {
    // A flat table: only the invalid root index has rows, and a cell has no children.
    return padre.isValid() ? 0 : lista_.Cantidad();
}

int ModeloGuias::columnCount(const QModelIndex& padre) const {
    return padre.isValid() ? 0 : kColumnas;
}

QVariant ModeloGuias::data(const QModelIndex& indice, int rol) const {
    if (!indice.isValid() || indice.row() >= lista_.Cantidad())
        return {};
    const VistaFila fila = lista_.Fila(indice.row());
    const int columna = indice.column();
    switch (rol) {
        case Qt::DisplayRole:
        case Qt::EditRole:
            if (columna == 0)
                return DesdeUtf8(fila.Titulo());
            // The caption takes column 0, so column 3 reads sub-item 2; a row with just two
            // sub-items shows an empty text there.
            if (columna - 1 < fila.CantidadSubItems())
                return DesdeUtf8(fila.SubItem(columna - 1));
            return QString();
        case Qt::CheckStateRole:
            if (columna == 0)
                return fila.Marcada() ? Qt::Checked : Qt::Unchecked;
            return {};
        case Qt::BackgroundRole:
            if (anotaciones_ != nullptr) {
                // A row marked Ninguna falls out of the switch to the empty value below, which
                // leaves the view its usual background.
                switch (anotaciones_->MarcaDeFila(indice.row())) {
                    case AnotacionesFilas::Marca::Rechazo:
                        return QColor(255, 205, 205);
                    case AnotacionesFilas::Marca::Aviso:
                        return QColor(255, 240, 180);
                    case AnotacionesFilas::Marca::Ninguna:
                        break;
                }
            }
            return {};
        case Qt::ToolTipRole:
            if (anotaciones_ != nullptr) {
                const std::string texto = anotaciones_->TextoDeFila(indice.row());
                if (!texto.empty())
                    return DesdeUtf8(texto);
            }
            return {};
        default:
            return {};
    }
}

bool ModeloGuias::setData(const QModelIndex& indice, const QVariant& valor, int rol) {
    // Column 0 is the one that flags() offers for ticking and editing; the two must agree, or the
    // view would open an editor whose text is refused here.
    if (!indice.isValid() || indice.column() != 0 || indice.row() >= lista_.Cantidad())
        return false;
    if (rol == Qt::EditRole) {
        // Edited in place: the caption is kept exactly as typed.
        lista_.PonerTitulo(indice.row(), valor.toString().toStdString());
        return true;
    }
    if (rol == Qt::CheckStateRole) {
        // A partial check counts as no tick.
        lista_.Marcar(indice.row(), static_cast<Qt::CheckState>(valor.toInt()) == Qt::Checked);
        return true;
    }
    return false;
}

Qt::ItemFlags ModeloGuias::flags(const QModelIndex& indice) const {
    if (!indice.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags banderas = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    if (indice.column() == 0)
        banderas |= Qt::ItemIsUserCheckable | Qt::ItemIsEditable;
    return banderas;
}

QVariant ModeloGuias::headerData(int seccion, Qt::Orientation orientacion, int rol) const {
    if (orientacion != Qt::Horizontal || seccion < 0 || seccion >= kColumnas)
        return {};
    if (rol == Qt::DisplayRole)
        return QString::fromUtf8(kEncabezados[static_cast<std::size_t>(seccion)]);
    if (rol == Qt::TextAlignmentRole)
        return static_cast<int>(Qt::AlignLeft | Qt::AlignVCenter);
    return {};
}

}  // namespace manifiesto
