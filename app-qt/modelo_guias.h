#pragma once

#include <optional>

#include <QAbstractTableModel>
#include <QItemSelectionModel>
#include <QPointer>

#include "ventana/anotaciones_filas.h"
#include "ventana/lista_guias.h"

namespace manifiesto {

// The waybill list as Qt's views see it: column 0 shows the caption and the tick, column n + 1
// shows sub-item n, empty where a short row lacks it; a row to look at again gets a colour and
// its reasons as tooltip. The rows live in ListaGuias; a tick or a caption edited in the view
// goes there, and every change there must come back through the ObservadorLista calls, which
// turn into Qt's signals.
class ModeloGuias : public QAbstractTableModel, public ObservadorLista {
    Q_OBJECT
  public:
    static constexpr int kColumnas = 9;

    // The list must outlive the model. The model reads it; whoever observes the list passes its
    // changes on here.
    explicit ModeloGuias(ListaGuias& lista, QObject* padre = nullptr);

    // Where a row's colour and tooltip come from; nullptr for none. Must outlive the model.
    void UsarAnotaciones(const AnotacionesFilas* anotaciones) { anotaciones_ = anotaciones; }

    ListaGuias& Lista() { return lista_; }
    // Where the selected row is read from: the view's selection.
    void UsarSeleccion(QItemSelectionModel* seleccion) { seleccion_ = seleccion; }
    std::optional<int> FilaSeleccionada() const;

    // ObservadorLista
    void AntesDeReiniciar() override;
    void ListaReiniciada() override;
    void AntesDeAgregar(int desde, int cantidad) override;
    void FilasAgregadas(int desde, int cantidad) override;
    void FilaCambiada(int fila) override;
    void MarcasCambiadas() override;

    // QAbstractTableModel
    int rowCount(const QModelIndex& padre = QModelIndex()) const override;
    int columnCount(const QModelIndex& padre = QModelIndex()) const override;
    QVariant data(const QModelIndex& indice, int rol = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& indice, const QVariant& valor, int rol) override;
    Qt::ItemFlags flags(const QModelIndex& indice) const override;
    QVariant headerData(int seccion, Qt::Orientation orientacion,
                        int rol = Qt::DisplayRole) const override;

  private:
    ListaGuias& lista_;
    const AnotacionesFilas* anotaciones_ = nullptr;
    QPointer<QItemSelectionModel> seleccion_;
};

}  // namespace manifiesto
