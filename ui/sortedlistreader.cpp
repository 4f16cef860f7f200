#include "sortedlistreader.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHash>
#include <QPointer>
#include <algorithm>

#include "sortedlistview.h"

namespace lexi::ui {

namespace {

// One row of the list. It follows its row through insertions and removals above it (a
// persistent index) and is no longer valid once its row is gone or the list is refilled.
class RowReader : public QAccessibleInterface,
                  public QAccessibleTableCellInterface,
                  public QAccessibleActionInterface {
public:
    RowReader(SortedListView* view, const QModelIndex& index) : mView(view), mIndex(index) {}

    SortedListView* view() const { return mView; }
    int row() const { return mIndex.row(); }

    // QAccessibleInterface
    bool isValid() const override { return mView && mIndex.isValid() && mIndex.model() == mView->model(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return mView ? mView->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(mView); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessible::Role role() const override { return QAccessible::ListItem; }

    QString text(QAccessible::Text t) const override {
        if (!isValid()) return {};
        switch (t) {
            case QAccessible::Name: {
                const QString name = mIndex.data(Qt::AccessibleTextRole).toString();
                return name.isEmpty() ? mIndex.data(Qt::DisplayRole).toString() : name;
            }
            case QAccessible::Description:
                return mIndex.data(Qt::AccessibleDescriptionRole).toString();
            default:
                return {};
        }
    }
    void setText(QAccessible::Text, const QString&) override {}  // the rows are read only

    // The row's line on the screen; a row scrolled out of the view lies outside it.
    QRect rect() const override {
        if (!isValid()) return {};
        const QRect r = mView->visualRect(mIndex);
        if (r.isEmpty()) return {};
        return QRect(mView->viewport()->mapToGlobal(r.topLeft()), r.size());
    }

    QAccessible::State state() const override {
        QAccessible::State s;
        if (!isValid()) return s;
        if (!mView->isVisible() || !mView->viewport()->rect().intersects(mView->visualRect(mIndex)))
            s.invisible = true;
        const QItemSelectionModel* selection = mView->selectionModel();
        if (selection && selection->isSelected(mIndex)) s.selected = true;
        // The current row has the keyboard focus while its list has it.
        if (selection && selection->currentIndex() == mIndex && mView->hasFocus()) s.focused = true;
        if (mIndex.flags() & Qt::ItemIsSelectable) {
            s.selectable = true;
            s.focusable = true;
        }
        if (!(mIndex.flags() & Qt::ItemIsEnabled) || !mView->isEnabled()) s.disabled = true;
        return s;
    }

    void* interface_cast(QAccessible::InterfaceType t) override {
        if (t == QAccessible::TableCellInterface) return static_cast<QAccessibleTableCellInterface*>(this);
        if (t == QAccessible::ActionInterface) return static_cast<QAccessibleActionInterface*>(this);
        return nullptr;
    }

    // QAccessibleTableCellInterface
    bool isSelected() const override {
        return isValid() && mView->selectionModel() && mView->selectionModel()->isSelected(mIndex);
    }
    QList<QAccessibleInterface*> columnHeaderCells() const override { return {}; }
    QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
    int columnIndex() const override { return mIndex.column(); }
    int rowIndex() const override { return mIndex.row(); }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface* table() const override { return parent(); }

    // QAccessibleActionInterface: a reader selects a row as a click would. The one selected
    // row of a list stays selected, as it does for the mouse.
    QStringList actionNames() const override { return {toggleAction()}; }
    void doAction(const QString& name) override {
        if (name == toggleAction() && isValid() && !isSelected()) mView->setSelectedRow(row());
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    QPointer<SortedListView> mView;
    QPersistentModelIndex mIndex;
};

class ListReader : public QAccessibleWidget, public QAccessibleTableInterface {
public:
    explicit ListReader(SortedListView* view) : QAccessibleWidget(view, QAccessible::List) {}
    ~ListReader() override { dropRows(); }

    SortedListView* view() const { return static_cast<SortedListView*>(widget()); }

    // QAccessibleInterface
    void* interface_cast(QAccessible::InterfaceType t) override {
        if (t == QAccessible::TableInterface) return static_cast<QAccessibleTableInterface*>(this);
        return QAccessibleWidget::interface_cast(t);
    }
    // The rows are the children; the scroll bars are not read (the list's rows say where
    // the reader is).
    int childCount() const override { return rowCount(); }
    QAccessibleInterface* child(int index) const override { return rowReader(index); }
    int indexOfChild(const QAccessibleInterface* child) const override {
        const auto* row = dynamic_cast<const RowReader*>(child);
        return row && row->view() == view() && row->isValid() ? row->row() : -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        const QModelIndex index = view()->indexAt(view()->viewport()->mapFromGlobal(QPoint(x, y)));
        return index.isValid() ? rowReader(index.row()) : nullptr;
    }
    QAccessibleInterface* focusChild() const override {
        const QModelIndex current = view()->currentIndex();
        return current.isValid() ? rowReader(current.row()) : nullptr;
    }

    // QAccessibleTableInterface
    QAccessibleInterface* caption() const override { return nullptr; }
    QAccessibleInterface* summary() const override { return nullptr; }
    QAccessibleInterface* cellAt(int row, int column) const override {
        return column == 0 ? rowReader(row) : nullptr;
    }
    int rowCount() const override { return model() ? model()->rowCount(view()->rootIndex()) : 0; }
    int columnCount() const override { return model() ? 1 : 0; }
    QString columnDescription(int column) const override {
        return model() ? model()->headerData(column, Qt::Horizontal).toString() : QString();
    }
    QString rowDescription(int row) const override {
        return model() ? model()->headerData(row, Qt::Vertical).toString() : QString();
    }
    int selectedCellCount() const override { return int(selectedRows().size()); }
    int selectedColumnCount() const override { return int(selectedColumns().size()); }
    int selectedRowCount() const override { return int(selectedRows().size()); }
    QList<QAccessibleInterface*> selectedCells() const override {
        QList<QAccessibleInterface*> cells;
        for (int row : selectedRows())
            if (QAccessibleInterface* cell = rowReader(row)) cells.append(cell);
        return cells;
    }
    QList<int> selectedColumns() const override {
        // The one column is selected when every row is.
        const int rows = rowCount();
        return rows > 0 && selectedRowCount() == rows ? QList<int>{0} : QList<int>{};
    }
    QList<int> selectedRows() const override {
        QList<int> rows;
        if (const QItemSelectionModel* selection = view()->selectionModel()) {
            for (const QModelIndex& index : selection->selectedIndexes())
                if (index.parent() == view()->rootIndex() && index.column() == 0) rows.append(index.row());
        }
        std::sort(rows.begin(), rows.end());
        return rows;
    }
    bool isColumnSelected(int column) const override { return column == 0 && !selectedColumns().isEmpty(); }
    bool isRowSelected(int row) const override {
        const QItemSelectionModel* selection = view()->selectionModel();
        return selection && model() && selection->isSelected(model()->index(row, 0, view()->rootIndex()));
    }
    // One row is selected at a time; selecting a row makes it the current one, as a click does.
    bool selectRow(int row) override {
        if (!model() || row < 0 || row >= rowCount()) return false;
        view()->setSelectedRow(row);
        return true;
    }
    bool selectColumn(int) override { return false; }
    // The selected row stays until another is selected, as for the mouse and the keys.
    bool unselectRow(int row) override { return row >= 0 && row < rowCount() && !isRowSelected(row); }
    bool unselectColumn(int) override { return false; }

    // Qt tells the table of every change of its rows (while a reader is listening): the rows
    // kept follow their rows, and those whose rows are gone go. A new order (which Qt reports
    // as a reset) keeps every row; a refill leaves none.
    void modelChange(QAccessibleTableModelChangeEvent* event) override {
        if (event->modelChangeType() != QAccessibleTableModelChangeEvent::DataChanged) rekeyRows();
    }

private:
    QAbstractItemModel* model() const { return view()->model(); }

    RowReader* keptRow(QAccessible::Id id) const {
        return static_cast<RowReader*>(QAccessible::accessibleInterface(id));
    }

    RowReader* rowReader(int row) const {
        if (!model() || row < 0 || row >= rowCount()) return nullptr;
        // Rows may have come and gone with no reader listening (Qt tells the table only
        // while one is): the kept rows are put in their rows again first.
        if (mSeenChanges != view()->rowChanges()) rekeyRows();
        if (auto kept = mRows.constFind(row); kept != mRows.constEnd()) {
            if (RowReader* reader = keptRow(kept.value()); reader && reader->isValid()) return reader;
            QAccessible::deleteAccessibleInterface(kept.value());
        }
        auto* reader = new RowReader(view(), model()->index(row, 0, view()->rootIndex()));
        mRows.insert(row, QAccessible::registerAccessibleInterface(reader));
        return reader;
    }

    void rekeyRows() const {
        QHash<int, QAccessible::Id> rows;
        for (QAccessible::Id id : std::as_const(mRows)) {
            RowReader* reader = keptRow(id);
            if (reader && reader->isValid() && !rows.contains(reader->row()))
                rows.insert(reader->row(), id);
            else if (reader)
                QAccessible::deleteAccessibleInterface(id);
        }
        mRows = rows;
        mSeenChanges = view()->rowChanges();
    }

    void dropRows() const {
        for (QAccessible::Id id : std::as_const(mRows)) QAccessible::deleteAccessibleInterface(id);
        mRows.clear();
    }

    mutable QHash<int, QAccessible::Id> mRows;  // the rows a reader asked for, by row
    mutable quint64 mSeenChanges = 0;           // the view's rowChanges() they are kept for
};

QAccessibleInterface* MakeListReader(const QString&, QObject* object) {
    auto* view = qobject_cast<SortedListView*>(object);
    return view ? new ListReader(view) : nullptr;
}

}  // namespace

void InstallSortedListReader() {
    static const bool installed = [] {
        QAccessible::installFactory(MakeListReader);
        return true;
    }();
    Q_UNUSED(installed);
}

}  // namespace lexi::ui
