#include "sortedlistview.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>

#include "sortedlistreader.h"

namespace lexi::ui {

SortedListView::SortedListView(QWidget* parent) : QAbstractItemView(parent) {
    InstallSortedListReader();
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
}

void SortedListView::setList(SortedList* list) { setModel(list); }

void SortedListView::setModel(QAbstractItemModel* model) {
    if (QAbstractItemModel* old = this->model()) disconnect(old, nullptr, this, nullptr);
    QAbstractItemView::setModel(model);
    mList = qobject_cast<SortedList*>(model);
    if (model) {
        // Removed rows and a new order have no handler of the base class to follow.
        connect(model, &QAbstractItemModel::rowsRemoved, this, [this] { rowsChanged(); });
        connect(model, &QAbstractItemModel::layoutChanged, this, [this] { rowsChanged(); });
    }
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current, const QModelIndex&) {
                if (current.isValid()) {
                    selectionModel()->select(current, QItemSelectionModel::ClearAndSelect);
                    Q_EMIT rowSelected(current.row());
                }
            });
    rowsChanged();
}

int SortedListView::selectedRow() const {
    const QModelIndex i = currentIndex();
    return i.isValid() && selectionModel()->isSelected(i) ? i.row() : -1;
}

void SortedListView::setSelectedRow(int row) {
    if (!model()) return;
    if (row < 0 || row >= rowCount()) {
        selectionModel()->clear();
        return;
    }
    const QModelIndex i = model()->index(row, 0, rootIndex());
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

// ---- where the rows are ----

int SortedListView::rowCount() const { return model() ? model()->rowCount(rootIndex()) : 0; }

int SortedListView::rowHeight() const {
    if (mRowHeight >= 0) return mRowHeight;
    const int rows = rowCount();
    if (rows == 0) return 0;
    // Any row gives the height of all; the last one is the one QListView asks.
    const QModelIndex sample = model()->index(rows - 1, 0, rootIndex());
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    QAbstractItemDelegate* delegate = itemDelegateForIndex(sample);
    mRowHeight = delegate ? qMax(1, delegate->sizeHint(option, sample).height()) : 1;
    return mRowHeight;
}

int SortedListView::rowAtContentsY(int y) const {
    const int h = rowHeight();
    if (h <= 0 || y < 0) return -1;
    const int row = y / h;
    return row < rowCount() ? row : -1;
}

int SortedListView::horizontalOffset() const { return 0; }

int SortedListView::verticalOffset() const { return verticalScrollBar()->value() * rowHeight(); }

bool SortedListView::isIndexHidden(const QModelIndex&) const { return false; }

QRect SortedListView::visualRect(const QModelIndex& index) const {
    if (!index.isValid() || index.model() != model() || index.parent() != rootIndex() ||
        index.column() != 0 || index.row() >= rowCount())
        return {};
    const int h = rowHeight();
    return {0, index.row() * h - verticalOffset(), viewport()->width(), h};
}

QModelIndex SortedListView::indexAt(const QPoint& point) const {
    if (point.x() < 0 || point.x() >= viewport()->width()) return {};
    const int row = rowAtContentsY(point.y() + verticalOffset());
    return row < 0 ? QModelIndex() : model()->index(row, 0, rootIndex());
}

void SortedListView::scrollTo(const QModelIndex& index, ScrollHint hint) {
    if (!index.isValid() || index.model() != model() || index.parent() != rootIndex() || index.column() != 0)
        return;
    const QRect area = viewport()->rect();
    const QRect rect = visualRect(index);
    if (hint == EnsureVisible && area.contains(rect)) {
        viewport()->update(rect);
        return;
    }
    // A row above the view comes to its top, one below it to its bottom.
    if (hint == EnsureVisible && rect.top() < area.top())
        hint = PositionAtTop;
    else if (hint == EnsureVisible && rect.bottom() > area.bottom())
        hint = PositionAtBottom;
    const int row = index.row();
    const int h = rowHeight();
    // The rows that fit wholly in the view, counting this one and those above it.
    const int fitting = qMax(1, qMin(h > 0 ? area.height() / h : 1, row + 1));
    switch (hint) {
        case PositionAtTop:
            verticalScrollBar()->setValue(row);
            break;
        case PositionAtBottom:
            verticalScrollBar()->setValue(row - fitting + 1);
            break;
        case PositionAtCenter:
            verticalScrollBar()->setValue(row - fitting / 2);
            break;
        case EnsureVisible:
            break;
    }
}

void SortedListView::updateGeometries() {
    const int rows = rowCount();
    const int h = rowHeight();
    QScrollBar* bar = verticalScrollBar();
    bar->setSingleStep(1);
    if (geometry().isEmpty() || rows <= 0 || h <= 0) {
        bar->setRange(0, 0);
    } else if (qint64(rows) * h <= viewport()->height()) {
        bar->setPageStep(rows + 1);
        bar->setRange(0, 0);
    } else {
        // The top row goes no further than leaves the last row at the bottom.
        const int inView = qMax(1, viewport()->height() / h);
        bar->setPageStep(inView);
        bar->setRange(0, rows - inView);
    }
    horizontalScrollBar()->setRange(0, 0);
    QAbstractItemView::updateGeometries();
}

void SortedListView::rowsChanged() {
    ++mRowChanges;
    mRowHeight = -1;
    updateGeometries();
    viewport()->update();
}

void SortedListView::doItemsLayout() {
    mRowHeight = -1;
    QAbstractItemView::doItemsLayout();  // the scroll range, and the viewport painted again
}

void SortedListView::reset() {
    QAbstractItemView::reset();
    rowsChanged();
}

void SortedListView::rowsInserted(const QModelIndex& parent, int start, int end) {
    QAbstractItemView::rowsInserted(parent, start, end);
    rowsChanged();
}

void SortedListView::scrollContentsBy(int, int) { viewport()->update(); }

// ---- keys and selection ----

QModelIndex SortedListView::moveCursor(CursorAction action, Qt::KeyboardModifiers) {
    const int rows = rowCount();
    if (rows == 0) return {};
    const QModelIndex current = currentIndex();
    if (!current.isValid()) return model()->index(0, 0, rootIndex());
    const int row = current.row();
    const int h = rowHeight();
    // Page Up and Page Down keep one row of the page before in view; with no more than one
    // row in view they move as Up and Down do.
    const int page = qMax(1, (h > 0 ? viewport()->height() / h : 1) - 1);
    int to = row;
    switch (action) {
        case MoveUp:
        case MovePrevious:
            to = row - 1;
            break;
        case MoveDown:
        case MoveNext:
            to = row + 1;
            break;
        case MovePageUp:
            to = qMax(0, row - page);
            break;
        case MovePageDown:
            to = qMin(rows - 1, row + page);
            break;
        case MoveHome:
            to = 0;
            break;
        case MoveEnd:
            to = rows - 1;
            break;
        case MoveLeft:
        case MoveRight:
            break;
    }
    return to >= 0 && to < rows ? model()->index(to, 0, rootIndex()) : current;
}

void SortedListView::setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command) {
    if (!selectionModel()) return;
    // The rows from the one under the rectangle's top to the one under its bottom, when
    // both are rows.
    const int first = rowAtContentsY(rect.top() + verticalOffset());
    const int last = rowAtContentsY(rect.bottom() + verticalOffset());
    QItemSelection selection;
    if (first >= 0 && last >= 0)
        selection.select(model()->index(qMin(first, last), 0, rootIndex()),
                         model()->index(qMax(first, last), 0, rootIndex()));
    selectionModel()->select(selection, command);
}

QRegion SortedListView::visualRegionForSelection(const QItemSelection& selection) const {
    QRegion region;
    const int h = rowHeight();
    if (h <= 0) return region;
    const int top = verticalScrollBar()->value();
    const int bottom = top + viewport()->height() / h + 1;
    for (const QItemSelectionRange& range : selection) {
        if (!range.isValid() || range.parent() != rootIndex()) continue;
        const int from = qMax(range.top(), top), to = qMin(range.bottom(), bottom);
        if (from <= to) region += QRect(0, (from - top) * h, viewport()->width(), (to - from + 1) * h);
    }
    return region;
}

void SortedListView::tellReadersOfCurrentRow() {
#if QT_CONFIG(accessibility)
    const QModelIndex current = currentIndex();
    if (QAccessible::isActive() && current.isValid() && hasFocus()) {
        QAccessibleEvent event(this, QAccessible::Focus);
        event.setChild(current.row());
        QAccessible::updateAccessibility(&event);
    }
#endif
}

void SortedListView::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    // The row a reader is on follows the keyboard: it moves only while the list has the focus.
    QAbstractItemView::currentChanged(current, previous);
    tellReadersOfCurrentRow();
}

void SortedListView::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) {
#if QT_CONFIG(accessibility)
    if (QAccessible::isActive()) {
        const QModelIndex added = selected.indexes().value(0);
        if (added.isValid()) {
            QAccessibleEvent event(this, QAccessible::SelectionAdd);
            event.setChild(added.row());
            QAccessible::updateAccessibility(&event);
        }
        const QModelIndex removed = deselected.indexes().value(0);
        if (removed.isValid()) {
            QAccessibleEvent event(this, QAccessible::SelectionRemove);
            event.setChild(removed.row());
            QAccessible::updateAccessibility(&event);
        }
    }
#endif
    QAbstractItemView::selectionChanged(selected, deselected);
}

// ---- painting ----

void SortedListView::initViewItemOption(QStyleOptionViewItem* option) const {
    QAbstractItemView::initViewItemOption(option);
    if (!iconSize().isValid()) {
        const int pm = style()->pixelMetric(QStyle::PM_ListViewIconSize, nullptr, this);
        option->decorationSize = QSize(pm, pm);
    }
    option->decorationPosition = QStyleOptionViewItem::Left;
}

void SortedListView::paintEvent(QPaintEvent* e) {
    const int h = rowHeight();
    const int rows = rowCount();
    if (h <= 0 || rows == 0) return;
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    QPainter painter(viewport());
    const int top = verticalScrollBar()->value();
    const int first = top + qMax(0, e->rect().top()) / h;
    const int last = qMin(rows - 1, top + qMax(0, e->rect().bottom()) / h);
    const QModelIndex current = currentIndex();
    const bool focus = (hasFocus() || viewport()->hasFocus()) && current.isValid();
    const QStyle::State state = option.state;
    const bool enabled = state & QStyle::State_Enabled;
    for (int row = first; row <= last; ++row) {
        const QModelIndex index = model()->index(row, 0, rootIndex());
        option.rect = visualRect(index);
        option.state = state;
        if (selectionModel() && selectionModel()->isSelected(index)) option.state |= QStyle::State_Selected;
        if (enabled) {
            if (model()->flags(index) & Qt::ItemIsEnabled) {
                option.palette.setCurrentColorGroup(QPalette::Normal);
            } else {
                option.state &= ~QStyle::State_Enabled;
                option.palette.setCurrentColorGroup(QPalette::Disabled);
            }
        }
        if (focus && index == current) option.state |= QStyle::State_HasFocus;
        option.state.setFlag(QStyle::State_MouseOver, index == mHover);
        itemDelegateForIndex(index)->paint(&painter, option, index);
    }
}

void SortedListView::setHover(const QModelIndex& index) {
    if (index == mHover) return;
    if (mHover.isValid()) viewport()->update(visualRect(mHover));
    mHover = index;
    if (mHover.isValid()) viewport()->update(visualRect(mHover));
}

bool SortedListView::viewportEvent(QEvent* e) {
    switch (e->type()) {
        case QEvent::HoverEnter:
        case QEvent::HoverMove:
            setHover(indexAt(static_cast<QHoverEvent*>(e)->position().toPoint()));
            break;
        case QEvent::HoverLeave:
        case QEvent::Leave:
            setHover({});
            break;
        default:
            break;
    }
    return QAbstractItemView::viewportEvent(e);
}

void SortedListView::changeEvent(QEvent* e) {
    // Another font or style gives the rows another height.
    if (e->type() == QEvent::FontChange || e->type() == QEvent::StyleChange) mRowHeight = -1;
    QAbstractItemView::changeEvent(e);
}

// ---- what the browser reacts to ----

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
    QAbstractItemView::keyPressEvent(e);
}

void SortedListView::mousePressEvent(QMouseEvent* e) {
    if (e->button() == Qt::RightButton) {
        const QModelIndex i = indexAt(e->position().toPoint());
        if (i.isValid()) setSelectedRow(i.row());
        Q_EMIT rowActivated();
        return;
    }
    QAbstractItemView::mousePressEvent(e);
}

void SortedListView::mouseDoubleClickEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton) {
        Q_EMIT rowActivated();
        return;
    }
    QAbstractItemView::mouseDoubleClickEvent(e);
}

void SortedListView::focusInEvent(QFocusEvent* e) {
    QAbstractItemView::focusInEvent(e);
    tellReadersOfCurrentRow();  // a reader entering the list hears the row it is on
    Q_EMIT focusEntered();
}

void SortedListView::focusOutEvent(QFocusEvent* e) {
    QAbstractItemView::focusOutEvent(e);
    Q_EMIT focusLeft();
}

}  // namespace lexi::ui
