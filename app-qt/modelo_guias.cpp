#include "app-qt/modelo_guias.h"

#include <array>
#include <utility>

#include <QItemSelectionModel>

#include "base/error.h"

namespace manifiesto {
namespace {

const std::array<const char*, ModeloGuias::kColumnas> kEncabezados = {
    "AWB",    "Pais",  "Ciudad",      "Master",    "Consignatario",
    "Bultos", "Kilos", "Descripción", "Embarcador"};

// Built once: a fill of many rows sends one of these per cell.
const QList<int>& RolesTexto() {
    static const QList<int> roles = {Qt::DisplayRole, Qt::EditRole};
    return roles;
}

const QList<int>& RolesMarca() {
    static const QList<int> roles = {Qt::CheckStateRole};
    return roles;
}

constexpr std::size_t kSubItems = ModeloGuias::kColumnas - 1;

QString DesdeUtf8(const std::string& texto) {
    return QString::fromUtf8(texto.data(), static_cast<qsizetype>(texto.size()));
}

std::string HaciaUtf8(const QString& texto) {
    return texto.toStdString();
}

}  // namespace

ModeloGuias::Fila& ModeloGuias::FilaEn(int fila) {
    return const_cast<Fila&>(std::as_const(*this).FilaEn(fila));
}

const ModeloGuias::Fila& ModeloGuias::FilaEn(int fila) const {
    if (fila < 0 || fila >= static_cast<int>(filas_.size())) {
        throw ErrorIndiceLista(fila);
    }
    return filas_[static_cast<std::size_t>(fila)];
}

void ModeloGuias::VerificarSubItem(const Fila& fila, int indice) {
    if (indice < 0 || indice >= static_cast<int>(fila.subItems.size())) {
        throw ErrorIndiceLista(indice);
    }
}

void ModeloGuias::Limpiar() {
    beginResetModel();
    filas_.clear();
    endResetModel();
}

int ModeloGuias::AgregarFila() {
    const int fila = static_cast<int>(filas_.size());
    beginInsertRows(QModelIndex(), fila, fila);
    filas_.emplace_back().subItems.reserve(kSubItems);
    endInsertRows();
    return fila;
}

int ModeloGuias::Cantidad() const {
    return static_cast<int>(filas_.size());
}

std::optional<int> ModeloGuias::FilaSeleccionada() const {
    if (seleccion_ == nullptr) {
        return std::nullopt;
    }
    const QModelIndexList filas = seleccion_->selectedRows();
    if (filas.isEmpty()) {
        return std::nullopt;
    }
    return filas.constFirst().row();
}

std::string ModeloGuias::Titulo(int fila) const {
    return HaciaUtf8(FilaEn(fila).titulo);
}

void ModeloGuias::PonerTitulo(int fila, std::string texto) {
    FilaEn(fila).titulo = DesdeUtf8(texto);
    const QModelIndex celda = index(fila, 0);
    emit dataChanged(celda, celda, RolesTexto());
}

void ModeloGuias::AgregarSubItem(int fila, std::string texto) {
    Fila& f = FilaEn(fila);
    f.subItems.push_back(DesdeUtf8(texto));
    const int columna = static_cast<int>(f.subItems.size());
    if (columna < kColumnas) {
        const QModelIndex celda = index(fila, columna);
        emit dataChanged(celda, celda, RolesTexto());
    }
}

int ModeloGuias::CantidadSubItems(int fila) const {
    return static_cast<int>(FilaEn(fila).subItems.size());
}

std::string ModeloGuias::SubItem(int fila, int indice) const {
    const Fila& f = FilaEn(fila);
    VerificarSubItem(f, indice);
    return HaciaUtf8(f.subItems[static_cast<std::size_t>(indice)]);
}

void ModeloGuias::ReemplazarSubItem(int fila, int indice, std::string texto) {
    Fila& f = FilaEn(fila);
    VerificarSubItem(f, indice);
    f.subItems[static_cast<std::size_t>(indice)] = DesdeUtf8(texto);
    if (indice + 1 < kColumnas) {
        const QModelIndex celda = index(fila, indice + 1);
        emit dataChanged(celda, celda, RolesTexto());
    }
}

bool ModeloGuias::Marcada(int fila) const {
    return FilaEn(fila).marcada;
}

void ModeloGuias::Marcar(int fila, bool marcada) {
    FilaEn(fila).marcada = marcada;
    const QModelIndex celda = index(fila, 0);
    emit dataChanged(celda, celda, RolesMarca());
}

void ModeloGuias::MarcarTodas(bool marcada) {
    if (filas_.empty()) {
        return;
    }
    for (Fila& f : filas_) {
        f.marcada = marcada;
    }
    emit dataChanged(index(0, 0), index(static_cast<int>(filas_.size()) - 1, 0), RolesMarca());
}

int ModeloGuias::rowCount(const QModelIndex& padre) const {
    return padre.isValid() ? 0 : static_cast<int>(filas_.size());
}

int ModeloGuias::columnCount(const QModelIndex& padre) const {
    return padre.isValid() ? 0 : kColumnas;
}

QVariant ModeloGuias::data(const QModelIndex& indice, int rol) const {
    if (!indice.isValid() || indice.row() >= static_cast<int>(filas_.size())) {
        return {};
    }
    const Fila& f = filas_[static_cast<std::size_t>(indice.row())];
    const int columna = indice.column();
    switch (rol) {
        case Qt::DisplayRole:
        case Qt::EditRole:
            if (columna == 0) {
                return f.titulo;
            }
            if (static_cast<std::size_t>(columna - 1) < f.subItems.size()) {
                return f.subItems[static_cast<std::size_t>(columna - 1)];
            }
            return QString();
        case Qt::CheckStateRole:
            if (columna == 0) {
                return f.marcada ? Qt::Checked : Qt::Unchecked;
            }
            return {};
        default:
            return {};
    }
}

bool ModeloGuias::setData(const QModelIndex& indice, const QVariant& valor, int rol) {
    if (!indice.isValid() || indice.column() != 0 ||
        indice.row() >= static_cast<int>(filas_.size())) {
        return false;
    }
    if (rol == Qt::EditRole) {
        // Edited in place: the caption is kept exactly as typed.
        filas_[static_cast<std::size_t>(indice.row())].titulo = valor.toString();
        emit dataChanged(indice, indice, RolesTexto());
        return true;
    }
    if (rol == Qt::CheckStateRole) {
        Marcar(indice.row(), static_cast<Qt::CheckState>(valor.toInt()) == Qt::Checked);
        return true;
    }
    return false;
}

Qt::ItemFlags ModeloGuias::flags(const QModelIndex& indice) const {
    if (!indice.isValid()) {
        return Qt::NoItemFlags;
    }
    Qt::ItemFlags banderas = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    if (indice.column() == 0) {
        banderas |= Qt::ItemIsUserCheckable | Qt::ItemIsEditable;
    }
    return banderas;
}

QVariant ModeloGuias::headerData(int seccion, Qt::Orientation orientacion, int rol) const {
    if (orientacion != Qt::Horizontal || seccion < 0 || seccion >= kColumnas) {
        return {};
    }
    if (rol == Qt::DisplayRole) {
        return QString::fromUtf8(kEncabezados[static_cast<std::size_t>(seccion)]);
    }
    if (rol == Qt::TextAlignmentRole) {
        return static_cast<int>(Qt::AlignLeft | Qt::AlignVCenter);
    }
    return {};
}

}  // namespace manifiesto
