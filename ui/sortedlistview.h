#pragma once
// The view of a sorted list: one selected row, a top row that can be set, and the actions
// the browser reacts to (double-click, Enter, right button, a letter or digit typed).
//
// Every row of a sorted list is one line of text in the list's font, so every row has the
// same height, and the view places rows by arithmetic alone: where a row is drawn, which row
// is under a point, how far the list scrolls and where a key moves the selection take the
// same few steps whether the list holds ten rows or 40,000. (QListView keeps the position of
// every row, and recomputes all of them when the list is filled, when a row comes or goes
// and whenever a row is scrolled into view.) It scrolls by whole rows, shows as much of the
// rows as is wide as the view, and moves the selection as QListView does: one row for Up and
// Down, the rows in view less one for Page Up and Page Down, the first and the last row for
// Home and End.

#include <QAbstractItemView>
#include <QPersistentModelIndex>

#include "core/sortedlist.h"

namespace lexi::ui {

class SortedListView : public QAbstractItemView {
    Q_OBJECT
public:
    explicit SortedListView(QWidget* parent = nullptr);
    void setList(SortedList* list);
    SortedList* list() const { return mList; }
    // Any list model can be shown; list() is the model when it is a sorted list.
    void setModel(QAbstractItemModel* model) override;

    int selectedRow() const;  // -1 when none
    void setSelectedRow(int row);
    int topRow() const;
    void setTopRow(int row);
    int visibleRows() const;
    // How many times rows came, went or were reordered since the view was made: what is kept
    // by row (a screen reader's rows) is up to date while this has not changed.
    quint64 rowChanges() const { return mRowChanges; }

    QRect visualRect(const QModelIndex& index) const override;
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
    QModelIndex indexAt(const QPoint& point) const override;
    void doItemsLayout() override;
    void reset() override;

Q_SIGNALS:
    void rowSelected(int row);            // by the user or by setSelectedRow
    void rowActivated();                  // double-click, Enter, right button down
    void charTyped(const QString& text);  // a letter or digit typed in the list
    void focusEntered();
    void focusLeft();

protected:
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    int horizontalOffset() const override;
    int verticalOffset() const override;
    bool isIndexHidden(const QModelIndex& index) const override;
    void setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command) override;
    QRegion visualRegionForSelection(const QItemSelection& selection) const override;
    void updateGeometries() override;
    void scrollContentsBy(int dx, int dy) override;
    void initViewItemOption(QStyleOptionViewItem* option) const override;
    void rowsInserted(const QModelIndex& parent, int start, int end) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override;

    void paintEvent(QPaintEvent* e) override;
    bool viewportEvent(QEvent* e) override;
    void changeEvent(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

private:
    int rowCount() const;
    // The height of every row, from the list's item delegate; 0 while the list is empty.
    int rowHeight() const;
    // The row whose line holds the contents coordinate y (0 at the top of the first row), or
    // -1 when no row does.
    int rowAtContentsY(int y) const;
    // The rows the list changed: the height is asked again, the scroll range and the
    // viewport follow.
    void rowsChanged();
    void setHover(const QModelIndex& index);
    // Screen readers are told of the current row while the list has the focus.
    void tellReadersOfCurrentRow();

    SortedList* mList = nullptr;
    mutable int mRowHeight = -1;  // -1: to be asked
    QPersistentModelIndex mHover;
    quint64 mRowChanges = 0;
};

}  // namespace lexi::ui
