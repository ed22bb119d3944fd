#pragma once

#include <vector>

#include <QAbstractTableModel>
#include <QItemSelectionModel>
#include <QPointer>
#include <QString>

#include "config/lista_guias.h"

namespace manifiesto {

// The waybill list's rows for the view: column 0 shows the caption and the tick, column n + 1
// shows sub-item n, empty where a short row lacks it. The rest of the program reaches the rows
// only through ListaGuias.
class ModeloGuias : public QAbstractTableModel, public ListaGuias {
    Q_OBJECT
  public:
    static constexpr int kColumnas = 9;

    using QAbstractTableModel::QAbstractTableModel;

    // Where the selected row is read from: the view's selection.
    void UsarSeleccion(QItemSelectionModel* seleccion) { seleccion_ = seleccion; }
    // Ticks or unticks every row at once, with one redraw.
    void MarcarTodas(bool marcada);

    // ListaGuias
    void Limpiar() override;
    int AgregarFila() override;
    int Cantidad() const override;
    std::optional<int> FilaSeleccionada() const override;
    std::string Titulo(int fila) const override;
    void PonerTitulo(int fila, std::string texto) override;
    void AgregarSubItem(int fila, std::string texto) override;
    int CantidadSubItems(int fila) const override;
    std::string SubItem(int fila, int indice) const override;
    void ReemplazarSubItem(int fila, int indice, std::string texto) override;
    bool Marcada(int fila) const override;
    void Marcar(int fila, bool marcada) override;

    // QAbstractTableModel
    int rowCount(const QModelIndex& padre = QModelIndex()) const override;
    int columnCount(const QModelIndex& padre = QModelIndex()) const override;
    QVariant data(const QModelIndex& indice, int rol = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& indice, const QVariant& valor, int rol) override;
    Qt::ItemFlags flags(const QModelIndex& indice) const override;
    QVariant headerData(int seccion, Qt::Orientation orientacion,
                        int rol = Qt::DisplayRole) const override;

  private:
    struct Fila {
        QString titulo;
        std::vector<QString> subItems;
        bool marcada = false;
    };

    Fila& FilaEn(int fila);
    const Fila& FilaEn(int fila) const;
    static void VerificarSubItem(const Fila& fila, int indice);

    std::vector<Fila> filas_;
    QPointer<QItemSelectionModel> seleccion_;
};

}  // namespace manifiesto
