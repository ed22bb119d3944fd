#pragma once

#include <QStyledItemDelegate>
#include <QTreeView>

namespace manifiesto {

// Draws each cell with its grid lines, and no selection while the list lacks the focus.
class DelegadoGuias : public QStyledItemDelegate {
    Q_OBJECT
  public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* pintor, const QStyleOptionViewItem& opcion,
               const QModelIndex& indice) const override;
};

// The waybill list's view: report style with a check box per row, grid lines, one whole row
// selected at a time, headers that can be clicked and resized but sort nothing, the caption
// edited in place by a slow second click.
class VistaGuias : public QTreeView {
    Q_OBJECT
  public:
    static constexpr int kAnchos[] = {130, 50, 50, 130, 160, 60, 60, 280, 160};

    explicit VistaGuias(QWidget* padre = nullptr);

    // Sets the model and gives it the selection to read the selected row from.
    void setModel(QAbstractItemModel* modelo) override;

    // An item editor is open over a cell.
    bool Editando() const { return state() == QAbstractItemView::EditingState; }

  signals:
    // Any double click in the list, on a row or not.
    void DobleClic();

  protected:
    void mouseDoubleClickEvent(QMouseEvent* evento) override;
    void keyPressEvent(QKeyEvent* evento) override;
    void focusInEvent(QFocusEvent* evento) override;
    void focusOutEvent(QFocusEvent* evento) override;
};

}  // namespace manifiesto
