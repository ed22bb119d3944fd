/*
 * Paints the waybill list and turns keys, double clicks and focus changes into model changes, a
 * signal and repaints. The focus decides how the selection looks: the delegate drops the selected
 * state without it, and both focus handlers repaint the viewport so that the change shows at once.
 * A space goes to the model as a new check state, so the tick is stored there and not in the view.
 */
#include "app-qt/vista_guias.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>

#include "app-qt/modelo_guias.h"

namespace manifiesto {

void DelegadoGuias::paint(QPainter* pintor, const QStyleOptionViewItem& opcion,
                          const QModelIndex& indice) const {
    QStyleOptionViewItem celda(opcion);
    const auto* vista = qobject_cast<const QAbstractItemView*>(opcion.widget);
    if (vista != nullptr && !vista->hasFocus()) {
        // The state is cleared in a copy, for painting alone: the row stays in the selection
        // model, and FilaSeleccionada() still finds it.
        celda.state &= ~QStyle::State_Selected;
    }
    QStyledItemDelegate::paint(pintor, celda, indice);

    // Each cell draws its right and bottom edges only; the cells to the left and above supply the
    // other two, so no line is doubled.
    const QRect r = opcion.rect;
    pintor->save();
    pintor->setPen(opcion.palette.color(QPalette::Midlight));
    pintor->drawLine(r.topRight(), r.bottomRight());
    pintor->drawLine(r.bottomLeft(), r.bottomRight());
    pintor->restore();
}

VistaGuias::VistaGuias(QWidget* padre) : QTreeView(padre) {
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setExpandsOnDoubleClick(false);
    // Without it, a list of 100,000 rows measures every row before it shows.
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
    setSortingEnabled(false);
    setTabKeyNavigation(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setItemDelegate(new DelegadoGuias(this));

    QHeaderView* cabecera = header();
    cabecera->setSectionsClickable(true);
    cabecera->setSectionsMovable(false);
    cabecera->setSortIndicatorShown(false);
    cabecera->setStretchLastSection(false);
    cabecera->setSectionResizeMode(QHeaderView::Interactive);
    cabecera->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    cabecera->setHighlightSections(false);
}

void VistaGuias::setModel(QAbstractItemModel* modelo) {
    // The base call must come first: it gives the header its sections, without which there is
    // nothing to resize, and it creates the selection model handed over below.
    QTreeView::setModel(modelo);
    for (int i = 0; i < static_cast<int>(std::size(kAnchos)); ++i) {
        header()->resizeSection(i, kAnchos[i]);
    }
    if (auto* guias = qobject_cast<ModeloGuias*>(modelo)) {
        guias->UsarSeleccion(selectionModel());
    }
}

void VistaGuias::mouseDoubleClickEvent(QMouseEvent* evento) {
    QTreeView::mouseDoubleClickEvent(evento);
    emit DobleClic();
}

void VistaGuias::keyPressEvent(QKeyEvent* evento) {
    // The space bar ticks the row with the focus, whichever of its cells is current.
    if (evento->key() == Qt::Key_Space && evento->modifiers() == Qt::NoModifier &&
        state() != QAbstractItemView::EditingState && currentIndex().isValid()) {
        const QModelIndex marca = model()->index(currentIndex().row(), 0);
        const bool marcada = marca.data(Qt::CheckStateRole).toInt() == Qt::Checked;
        model()->setData(marca, marcada ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
        // The base class must not see this key too: with the first column current, its delegate
        // would toggle the box a second time.
        evento->accept();
        return;
    }
    QTreeView::keyPressEvent(evento);
}

void VistaGuias::focusInEvent(QFocusEvent* evento) {
    QTreeView::focusInEvent(evento);
    viewport()->update();
}

void VistaGuias::focusOutEvent(QFocusEvent* evento) {
    QTreeView::focusOutEvent(evento);
    viewport()->update();
}

}  // namespace manifiesto
