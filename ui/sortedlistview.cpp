#include "sortedlistview.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>

namespace lexi::ui {

SortedListView::SortedListView(QWidget* parent) : QListView(parent) {
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setUniformItemSizes(true);  // 32,767 rows lay out at once
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
}

void SortedListView::setList(SortedList* list) {
    mList = list;
    setModel(list);
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current, const QModelIndex&) {
                if (current.isValid()) {
                    selectionModel()->select(current, QItemSelectionModel::ClearAndSelect);
                    Q_EMIT rowSelected(current.row());
                }
            });
}

int SortedListView::selectedRow() const {
    const QModelIndex i = currentIndex();
    return i.isValid() && selectionModel()->isSelected(i) ? i.row() : -1;
}

void SortedListView::setSelectedRow(int row) {
    if (!mList) return;
    if (row < 0 || row >= mList->count()) {
        selectionModel()->clear();
        return;
    }
    const QModelIndex i = mList->index(row);
    if (currentIndex() == i) {
        selectionModel()->select(i, QItemSelectionModel::ClearAndSelect);
        Q_EMIT rowSelected(row);
    } else {
        selectionModel()->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect);
    }
}

int SortedListView::topRow() const {
    const QModelIndex i = indexAt(QPoint(2, 2));
    return i.isValid() ? i.row() : 0;
}

void SortedListView::setTopRow(int row) {
    if (!mList || mList->count() == 0) return;
    verticalScrollBar()->setValue(qBound(0, row, mList->count() - 1));
}

int SortedListView::visibleRows() const {
    const int h = sizeHintForRow(0);
    return h > 0 ? viewport()->height() / h : 0;
}

void SortedListView::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        Q_EMIT rowActivated();
        return;
    }
    const QString t = e->text();
    if (t.size() == 1 && t[0].unicode() < 128 && t[0].isLetterOrNumber() &&
        !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        Q_EMIT charTyped(t);
        return;
    }
    QListView::keyPressEvent(e);
}

void SortedListView::mousePressEvent(QMouseEvent* e) {
    if (e->button() == Qt::RightButton) {
        const QModelIndex i = indexAt(e->position().toPoint());
        if (i.isValid()) setSelectedRow(i.row());
        Q_EMIT rowActivated();
        return;
    }
    QListView::mousePressEvent(e);
}

void SortedListView::mouseDoubleClickEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton) {
        Q_EMIT rowActivated();
        return;
    }
    QListView::mouseDoubleClickEvent(e);
}

void SortedListView::focusInEvent(QFocusEvent* e) {
    QListView::focusInEvent(e);
    Q_EMIT focusEntered();
}

void SortedListView::focusOutEvent(QFocusEvent* e) {
    QListView::focusOutEvent(e);
    Q_EMIT focusLeft();
}

}  // namespace lexi::ui
