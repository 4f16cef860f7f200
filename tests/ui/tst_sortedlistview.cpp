// The sorted lists' view places its rows by arithmetic; what the user sees and does must be
// what the list box of Qt showed before, configured as the program had it (one selected row,
// rows of one height, scrolling by rows, no horizontal scroll bar). Each test runs the same
// steps on both, side by side, on the same rows, and compares: the selected row and the top
// row after each key, the row a selection scrolls into view, the rows' places and the rows
// under points, the scroll range, the rows after rows come and go, the painted pixels, and
// what a screen reader reads of the list and its rows.

#include <QtGui/private/qguiapplication_p.h>
#include <QtGui/qpa/qplatformaccessibility.h>
#include <QtGui/qpa/qplatformintegration.h>

#include <QAccessible>
#include <QListView>
#include <QScrollBar>
#include <QStringListModel>
#include <QtTest>
#include <functional>

#include "ui/look.h"
#include "ui/sortedlistview.h"

using namespace lexi;

namespace {

QStringList Rows(int n) {
    QStringList rows;
    rows.reserve(n);
    for (int k = 0; k < n; ++k) rows << QStringLiteral("TERM %1 OF THE LIST").arg(k, 5, 10, QLatin1Char('0'));
    return rows;
}

// Rows that tell screen readers more than their text: every third one is "bookmarked".
class DescribedRows : public QStringListModel {
public:
    explicit DescribedRows(const QStringList& rows) : QStringListModel(rows) {}
    QVariant data(const QModelIndex& index, int role) const override {
        if (role == Qt::AccessibleDescriptionRole)
            return index.row() % 3 == 0 ? QStringLiteral("bookmarked") : QString();
        return QStringListModel::data(index, role);
    }
};

// The two views, each on its own copy of the rows, shown at the size of the main window's
// terms list (rows of about 15 pixels: 8 rows and part of a ninth in view).
struct Pair {
    DescribedRows mineRows, theirRows;
    ui::SortedListView mine;
    QListView theirs;

    explicit Pair(int rows, QSize size = QSize(411, 125)) : mineRows(Rows(rows)), theirRows(Rows(rows)) {
        theirs.setSelectionMode(QAbstractItemView::SingleSelection);
        theirs.setEditTriggers(QAbstractItemView::NoEditTriggers);
        theirs.setUniformItemSizes(true);
        theirs.setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
        theirs.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        theirs.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        mine.setModel(&mineRows);
        theirs.setModel(&theirRows);
        for (QAbstractItemView* v : std::initializer_list<QAbstractItemView*>{&mine, &theirs}) {
            v->setFont(ui::SansFont(8.25, true));
            v->resize(size);
            v->show();
        }
        (void)QTest::qWaitForWindowExposed(&mine);
        (void)QTest::qWaitForWindowExposed(&theirs);
        // Only one window can have the focus, and a view that gets it makes its first row
        // the current one: both start without.
        for (QAbstractItemView* v : std::initializer_list<QAbstractItemView*>{&mine, &theirs}) {
            v->clearFocus();
            v->selectionModel()->clear();
        }
    }

    // The viewport's pixels, the view having the focus or not.
    static QImage painted(QAbstractItemView& v, bool focused) {
        if (focused) {
            v.activateWindow();
            v.setFocus();
            if (!QTest::qWaitFor([&v] { return v.hasFocus(); })) return {};
        }
        return v.viewport()->grab().toImage();
    }

    void select(int row) {
        mine.setCurrentIndex(mineRows.index(row));
        theirs.setCurrentIndex(theirRows.index(row));
    }
};

int Current(const QAbstractItemView& v) { return v.currentIndex().row(); }
int Selected(const QAbstractItemView& v) {
    const QModelIndexList rows = v.selectionModel()->selectedRows();
    return rows.size() == 1 ? rows[0].row() : -int(rows.size()) - 1;
}
int Top(const QAbstractItemView& v) { return v.verticalScrollBar()->value(); }

#define COMPARE_VIEWS(pair, what)                                                                           \
    do {                                                                                                    \
        QCOMPARE(Current((pair).mine), Current((pair).theirs));                                             \
        QCOMPARE(Selected((pair).mine), Selected((pair).theirs));                                           \
        QVERIFY2(Top((pair).mine) == Top((pair).theirs),                                                    \
                 qPrintable(QStringLiteral("%1: top row %2, QListView %3")                                  \
                                .arg(what)                                                                  \
                                .arg(Top((pair).mine))                                                      \
                                .arg(Top((pair).theirs))));                                                 \
        QCOMPARE((pair).mine.verticalScrollBar()->maximum(), (pair).theirs.verticalScrollBar()->maximum()); \
    } while (false)

}  // namespace

class TestSortedListView : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void keys_data();
    void keys();
    void selectionScrollsIntoView_data();
    void selectionScrollsIntoView();
    void scrollHints_data();
    void scrollHints();
    void placesAndScrollRange_data();
    void placesAndScrollRange();
    void rowsComeAndGo();
    void clickAndWheel();
    void painted_data();
    void painted();
    void sortedListFilled();
    void readsAsTheListBox_data();
    void readsAsTheListBox();
    void readersSelectRows();
    void eventsForReaders_data();
    void eventsForReaders();
    void rowsFollowTheirRows_data();
    void rowsFollowTheirRows();
    void cleanup();
};

void TestSortedListView::keys_data() {
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("start");  // -1: no current row
    QTest::addColumn<QList<int>>("keys");
    const int D = Qt::Key_Down, U = Qt::Key_Up, PD = Qt::Key_PageDown, PU = Qt::Key_PageUp, H = Qt::Key_Home,
              E = Qt::Key_End;
    QTest::newRow("down past the rows in view") << 100 << 0 << QList<int>{D, D, D, D, D, D, D, D, D, D, D};
    QTest::newRow("up past the top row") << 100 << 50 << QList<int>{PD, U, U, U, U, U, U, U, U, U, U, U};
    QTest::newRow("down at the last row") << 100 << 98 << QList<int>{D, D, D};
    QTest::newRow("up at the first row") << 100 << 1 << QList<int>{U, U, U};
    QTest::newRow("pages down to the end") << 40 << 0 << QList<int>{PD, PD, PD, PD, PD, PD, PD};
    QTest::newRow("pages up to the start") << 40 << 39 << QList<int>{PU, PU, PU, PU, PU, PU, PU};
    QTest::newRow("page down near the end") << 40 << 35 << QList<int>{PD, PU, PD};
    QTest::newRow("home and end") << 1000 << 500 << QList<int>{E, H, E, U, H, D};
    QTest::newRow("no current row") << 100 << -1 << QList<int>{D, D};
    QTest::newRow("no current row, page down") << 100 << -1 << QList<int>{PD};
    QTest::newRow("all rows in view") << 5 << 0 << QList<int>{D, PD, PU, E, H, U};
    QTest::newRow("one row") << 1 << 0 << QList<int>{D, PD, E, H, U, PU};
    QTest::newRow("a large list") << 40000 << 20000 << QList<int>{PD, PD, D, E, PU, PU, H, PD};
}

void TestSortedListView::keys() {
    QFETCH(int, rows);
    QFETCH(int, start);
    QFETCH(QList<int>, keys);
    Pair p(rows);
    if (start >= 0) p.select(start);
    COMPARE_VIEWS(p, QStringLiteral("start"));
    for (int k = 0; k < keys.size(); ++k) {
        QTest::keyClick(&p.mine, Qt::Key(keys[k]));
        QTest::keyClick(&p.theirs, Qt::Key(keys[k]));
        COMPARE_VIEWS(p, QStringLiteral("key %1").arg(k + 1));
    }
}

void TestSortedListView::selectionScrollsIntoView_data() {
    QTest::addColumn<int>("top");
    QTest::addColumn<int>("row");
    QTest::newRow("in view") << 10 << 14;
    QTest::newRow("the top row") << 10 << 10;
    QTest::newRow("partly shown at the bottom") << 10 << 18;
    QTest::newRow("just below") << 10 << 19;
    QTest::newRow("far below") << 10 << 500;
    QTest::newRow("just above") << 10 << 9;
    QTest::newRow("far above") << 300 << 3;
    QTest::newRow("the last row") << 0 << 999;
    QTest::newRow("the first row") << 991 << 0;
}

void TestSortedListView::selectionScrollsIntoView() {
    QFETCH(int, top);
    QFETCH(int, row);
    Pair p(1000);
    p.mine.verticalScrollBar()->setValue(top);
    p.theirs.verticalScrollBar()->setValue(top);
    COMPARE_VIEWS(p, QStringLiteral("before"));
    p.select(row);
    COMPARE_VIEWS(p, QStringLiteral("after"));
}

void TestSortedListView::scrollHints_data() {
    QTest::addColumn<int>("hint");
    QTest::addColumn<int>("row");
    for (const auto& [name, hint] : {std::pair{"top", QAbstractItemView::PositionAtTop},
                                     std::pair{"bottom", QAbstractItemView::PositionAtBottom},
                                     std::pair{"centre", QAbstractItemView::PositionAtCenter},
                                     std::pair{"ensure visible", QAbstractItemView::EnsureVisible}})
        for (int row : {0, 3, 40, 995, 999})
            QTest::newRow(qPrintable(QStringLiteral("%1, row %2").arg(QLatin1String(name)).arg(row)))
                << int(hint) << row;
}

void TestSortedListView::scrollHints() {
    QFETCH(int, hint);
    QFETCH(int, row);
    Pair p(1000);
    p.mine.verticalScrollBar()->setValue(20);
    p.theirs.verticalScrollBar()->setValue(20);
    p.mine.scrollTo(p.mineRows.index(row), QAbstractItemView::ScrollHint(hint));
    p.theirs.scrollTo(p.theirRows.index(row), QAbstractItemView::ScrollHint(hint));
    QCOMPARE(Top(p.mine), Top(p.theirs));
}

void TestSortedListView::placesAndScrollRange_data() {
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("top");
    QTest::newRow("empty") << 0 << 0;
    QTest::newRow("one row") << 1 << 0;
    QTest::newRow("fewer rows than fit") << 5 << 0;
    QTest::newRow("as many as fit") << 8 << 0;
    QTest::newRow("one more than fits") << 9 << 1;
    QTest::newRow("scrolled to the end") << 300 << 299;
    QTest::newRow("scrolled to the middle") << 300 << 150;
}

void TestSortedListView::placesAndScrollRange() {
    QFETCH(int, rows);
    QFETCH(int, top);
    Pair p(rows);
    p.mine.verticalScrollBar()->setValue(top);
    p.theirs.verticalScrollBar()->setValue(top);
    QCOMPARE(p.mine.verticalScrollBar()->minimum(), p.theirs.verticalScrollBar()->minimum());
    QCOMPARE(p.mine.verticalScrollBar()->maximum(), p.theirs.verticalScrollBar()->maximum());
    QCOMPARE(p.mine.verticalScrollBar()->pageStep(), p.theirs.verticalScrollBar()->pageStep());
    QCOMPARE(p.mine.verticalScrollBar()->singleStep(), p.theirs.verticalScrollBar()->singleStep());
    QCOMPARE(Top(p.mine), Top(p.theirs));
    // Every row in view and its neighbours: the same place; each pixel row of the viewport:
    // the same row under it (none below the last row).
    for (int r = qMax(0, Top(p.mine) - 2); r < qMin(rows, Top(p.mine) + 12); ++r) {
        const QRect a = p.mine.visualRect(p.mineRows.index(r)), b = p.theirs.visualRect(p.theirRows.index(r));
        QCOMPARE(a.top(), b.top());
        QCOMPARE(a.height(), b.height());
        QCOMPARE(a.left(), b.left());
    }
    for (int y = 0; y < p.mine.viewport()->height(); ++y)
        for (int x : {0, 200, p.mine.viewport()->width() - 1})
            QCOMPARE(p.mine.indexAt(QPoint(x, y)).row(), p.theirs.indexAt(QPoint(x, y)).row());
}

void TestSortedListView::rowsComeAndGo() {
    Pair p(200);
    p.select(120);
    COMPARE_VIEWS(p, QStringLiteral("start"));
    struct Step {
        const char* what;
        std::function<void(QStringListModel&)> change;
    };
    const Step steps[] = {
        {"a row inserted above the selected one", [](QStringListModel& m) { m.insertRows(3, 1); }},
        {"rows inserted below", [](QStringListModel& m) { m.insertRows(180, 40); }},
        {"rows removed above", [](QStringListModel& m) { m.removeRows(0, 10); }},
        {"rows removed at the end", [](QStringListModel& m) { m.removeRows(150, m.rowCount() - 150); }},
        {"the selected row removed", [](QStringListModel& m) { m.removeRows(110, 2); }},
        {"all but a few removed", [](QStringListModel& m) { m.removeRows(4, m.rowCount() - 4); }},
        {"all new rows", [](QStringListModel& m) { m.setStringList(Rows(60)); }},
    };
    for (const Step& s : steps) {
        s.change(p.mineRows);
        s.change(p.theirRows);
        QCoreApplication::processEvents();
        COMPARE_VIEWS(p, QString::fromLatin1(s.what));
        QTest::keyClick(&p.mine, Qt::Key_PageDown);
        QTest::keyClick(&p.theirs, Qt::Key_PageDown);
        COMPARE_VIEWS(p, QString::fromLatin1(s.what) + QStringLiteral(", then Page Down"));
    }
}

void TestSortedListView::clickAndWheel() {
    Pair p(500);
    for (QAbstractItemView* v : std::initializer_list<QAbstractItemView*>{&p.mine, &p.theirs}) {
        QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, QPoint(40, 50));
        QWheelEvent wheel(QPointF(40, 50), v->viewport()->mapToGlobal(QPointF(40, 50)), QPoint(),
                          QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(v->viewport(), &wheel);
    }
    COMPARE_VIEWS(p, QStringLiteral("clicked and wheeled down"));
    for (QAbstractItemView* v : std::initializer_list<QAbstractItemView*>{&p.mine, &p.theirs})
        QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, QPoint(40, 118));
    COMPARE_VIEWS(p, QStringLiteral("the partly shown row clicked"));
}

void TestSortedListView::painted_data() {
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("focused");
    QTest::newRow("top row selected") << 100 << 0 << false;
    QTest::newRow("scrolled, focused") << 100 << 57 << true;
    QTest::newRow("last row, focused") << 100 << 99 << true;
    QTest::newRow("few rows") << 3 << 1 << true;
}

void TestSortedListView::painted() {
    QFETCH(int, rows);
    QFETCH(int, row);
    QFETCH(bool, focused);
    Pair p(rows);
    // Rows wider than the view are cut at its edge in both.
    p.mineRows.setData(p.mineRows.index(row),
                       QStringLiteral("A TERM FAR TOO LONG TO BE SHOWN WHOLE IN THE LIST"));
    p.theirRows.setData(p.theirRows.index(row),
                        QStringLiteral("A TERM FAR TOO LONG TO BE SHOWN WHOLE IN THE LIST"));
    p.select(row);
    for (QAbstractItemView* v : std::initializer_list<QAbstractItemView*>{&p.mine, &p.theirs})
        ui::SetListColours(v, ui::kFace, ui::kBlack);
    const QImage a = Pair::painted(p.mine, focused), b = Pair::painted(p.theirs, focused);
    QVERIFY(!a.isNull() && !b.isNull());
    QCOMPARE(a.size(), b.size());
    QVERIFY2(a == b, "the two views paint different pixels");
}

void TestSortedListView::sortedListFilled() {
    // The program's own model: filled at once, one entry added in order, emptied.
    SortedList list;
    ui::SortedListView view;
    view.setList(&list);
    QCOMPARE(view.list(), &list);
    view.resize(411, 125);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    list.beginFill();
    for (const QString& s : Rows(3000)) list.append(s, 0);
    list.endFill();
    const int inView = view.verticalScrollBar()->pageStep();
    QVERIFY(inView > 1);
    QCOMPARE(view.verticalScrollBar()->maximum(), 3000 - inView);
    view.setSelectedRow(2999);
    QCOMPARE(view.topRow(), 3000 - inView);
    const int row = list.add(QStringLiteral("TERM 02999 OF THE LIST, AFTER"), 0);
    QCOMPARE(row, 3000);
    QCOMPARE(view.verticalScrollBar()->maximum(), 3001 - inView);
    view.setSelectedRow(row);
    QCOMPARE(view.topRow(), 3001 - inView);
    QCOMPARE(view.indexAt(view.visualRect(list.index(row)).center()).row(), row);
    list.clear();
    QCOMPARE(view.verticalScrollBar()->maximum(), 0);
    QCOMPARE(view.selectedRow(), -1);
}

// ---- what a screen reader reads ----

namespace {

// What readers were told of the view under test (Qt hands every event to this handler in
// place of the platform's bridge while readers are active).
QObject* gHeard = nullptr;
QStringList& Heard() {
    static QStringList heard;
    return heard;
}
void Hear(QAccessibleEvent* e) {
    if (e->object() != gHeard) return;
    QAccessibleInterface* read = e->accessibleInterface();
    const QString name = read ? read->text(QAccessible::Name) : QStringLiteral("?");
    switch (e->type()) {
        case QAccessible::Focus:
            Heard() << QStringLiteral("focus ") + name;
            break;
        case QAccessible::SelectionAdd:
            Heard() << QStringLiteral("selected ") + name;
            break;
        case QAccessible::SelectionRemove:
            Heard() << QStringLiteral("unselected ") + name;
            break;
        case QAccessible::TableModelChanged: {
            auto* change = static_cast<QAccessibleTableModelChangeEvent*>(e);
            Heard() << QStringLiteral("rows changed %1 %2-%3")
                           .arg(int(change->modelChangeType()))
                           .arg(change->firstRow())
                           .arg(change->lastRow());
            break;
        }
        default:
            break;
    }
}

void SetReadersActive(bool active) {
    QAccessible::installUpdateHandler(active ? Hear : nullptr);
    QGuiApplicationPrivate::platformIntegration()->accessibility()->setActive(active);
}

QAccessibleInterface* Cell(QAbstractItemView& v, int row) {
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(&v);
    return list && list->tableInterface() ? list->tableInterface()->cellAt(row, 0) : nullptr;
}

QString RowName(int row) { return QStringLiteral("TERM %1 OF THE LIST").arg(row, 5, 10, QLatin1Char('0')); }

}  // namespace

void TestSortedListView::cleanup() {
    SetReadersActive(false);
    gHeard = nullptr;
    Heard().clear();
}

void TestSortedListView::readsAsTheListBox_data() {
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("selected");  // -1: none
    QTest::addColumn<int>("top");
    QTest::newRow("empty") << 0 << -1 << 0;
    QTest::newRow("one row") << 1 << 0 << 0;
    QTest::newRow("selected row in view") << 100 << 5 << 0;
    QTest::newRow("selected row scrolled away") << 100 << 60 << 0;
    QTest::newRow("none selected, scrolled") << 50 << -1 << 10;
    QTest::newRow("a large list") << 40000 << 20000 << 19995;
}

void TestSortedListView::readsAsTheListBox() {
    QFETCH(int, rows);
    QFETCH(int, selected);
    QFETCH(int, top);
    Pair p(rows);
    if (selected >= 0) p.select(selected);
    p.mine.verticalScrollBar()->setValue(top);
    p.theirs.verticalScrollBar()->setValue(top);
    QAccessibleInterface* mine = QAccessible::queryAccessibleInterface(&p.mine);
    QAccessibleInterface* theirs = QAccessible::queryAccessibleInterface(&p.theirs);
    QVERIFY(mine && theirs && mine->tableInterface() && theirs->tableInterface());
    QCOMPARE(mine->role(), QAccessible::List);
    QCOMPARE(mine->role(), theirs->role());
    QCOMPARE(mine->childCount(), theirs->childCount());
    QAccessibleTableInterface *myTable = mine->tableInterface(), *theirTable = theirs->tableInterface();
    QCOMPARE(myTable->rowCount(), theirTable->rowCount());
    QCOMPARE(myTable->columnCount(), theirTable->columnCount());
    QCOMPARE(myTable->selectedRowCount(), theirTable->selectedRowCount());
    QCOMPARE(myTable->selectedRows(), theirTable->selectedRows());
    QCOMPARE(myTable->selectedCellCount(), theirTable->selectedCellCount());
    QCOMPARE(myTable->selectedCells().size(), theirTable->selectedCells().size());
    for (int k = 0; k < myTable->selectedCells().size(); ++k)
        QCOMPARE(myTable->selectedCells()[k]->text(QAccessible::Name),
                 theirTable->selectedCells()[k]->text(QAccessible::Name));

    QList<int> sample{0, top, top + 3, selected, rows - 1};
    sample.removeIf([rows](int r) { return r < 0 || r >= rows; });
    for (int row : sample) {
        const QString where = QStringLiteral("row %1").arg(row);
        QAccessibleInterface* a = myTable->cellAt(row, 0);
        QAccessibleInterface* b = theirTable->cellAt(row, 0);
        QVERIFY2(a && b, qPrintable(where));
        QCOMPARE(a->role(), b->role());
        QCOMPARE(a->text(QAccessible::Name), RowName(row));
        QCOMPARE(a->text(QAccessible::Name), b->text(QAccessible::Name));
        QCOMPARE(a->text(QAccessible::Description), b->text(QAccessible::Description));
        QCOMPARE(a->rect(), b->rect());
        const QAccessible::State sa = a->state(), sb = b->state();
        QVERIFY2(sa.selected == sb.selected && sa.selectable == sb.selectable &&
                     sa.focusable == sb.focusable && sa.invisible == sb.invisible,
                 qPrintable(where));
        QVERIFY2(a->tableCellInterface() && b->tableCellInterface(), qPrintable(where));
        QCOMPARE(a->tableCellInterface()->rowIndex(), b->tableCellInterface()->rowIndex());
        QCOMPARE(a->tableCellInterface()->columnIndex(), 0);
        QCOMPARE(a->tableCellInterface()->isSelected(), b->tableCellInterface()->isSelected());
        QCOMPARE(myTable->isRowSelected(row), theirTable->isRowSelected(row));
        // One interface for a row, however it is reached.
        QCOMPARE(mine->child(row), a);
        QCOMPARE(mine->indexOfChild(a), theirs->indexOfChild(b));
        QCOMPARE(a->parent(), mine);
        if (!sa.invisible) QCOMPARE(mine->childAt(a->rect().center().x(), a->rect().center().y()), a);
    }
}

void TestSortedListView::readersSelectRows() {
    Pair p(40);
    p.select(5);
    QSignalSpy selections(&p.mine, &ui::SortedListView::rowSelected);
    QAccessibleTableInterface* table = QAccessible::queryAccessibleInterface(&p.mine)->tableInterface();
    // A reader's selection is the user's: the row becomes the current one, and the browser
    // hears of it as of a click.
    QVERIFY(table->selectRow(7));
    QCOMPARE(p.mine.selectedRow(), 7);
    QCOMPARE(p.mine.currentIndex().row(), 7);
    QCOMPARE(selections.size(), 1);
    QCOMPARE(selections[0][0].toInt(), 7);
    QCOMPARE(table->selectedRows(), QList<int>{7});
    // The one selected row stays selected, as it does for the mouse.
    QVERIFY(!table->unselectRow(7));
    QCOMPARE(p.mine.selectedRow(), 7);
    QAccessibleInterface* row3 = Cell(p.mine, 3);
    QVERIFY(row3 && row3->actionInterface());
    row3->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    QCOMPARE(p.mine.selectedRow(), 3);
    row3->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    QCOMPARE(p.mine.selectedRow(), 3);
    QVERIFY(!table->selectRow(-1));
    QVERIFY(!table->selectRow(40));
    QCOMPARE(p.mine.selectedRow(), 3);
}

void TestSortedListView::eventsForReaders_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<QStringList>("heard");
    // Model change types: 0 reset, 1 data, 2 rows inserted, 4 rows removed.
    QTest::newRow("Down with the focus")
        << "down" << QStringList{"focus " + RowName(6), "selected " + RowName(6), "unselected " + RowName(5)};
    QTest::newRow("a row set without the focus")
        << "set 9" << QStringList{"selected " + RowName(9), "unselected " + RowName(5)};
    QTest::newRow("the focus comes in") << "focus" << QStringList{"focus Terms", "focus " + RowName(5)};
    QTest::newRow("a row inserted") << "insert 2" << QStringList{"rows changed 2 2-2"};
    QTest::newRow("rows removed") << "remove 8" << QStringList{"rows changed 4 8-9"};
    QTest::newRow("new rows") << "refill" << QStringList{"rows changed 0 -1--1"};
}

void TestSortedListView::eventsForReaders() {
    QFETCH(QString, how);
    QFETCH(QStringList, heard);
    Pair p(20);
    p.mine.setAccessibleName(QStringLiteral("Terms"));
    p.select(5);
    if (how == u"down") {
        p.mine.activateWindow();
        p.mine.setFocus();
        QVERIFY(QTest::qWaitFor([&p] { return p.mine.hasFocus(); }));
    }
    SetReadersActive(true);
    gHeard = &p.mine;
    if (how == u"down") {
        QTest::keyClick(&p.mine, Qt::Key_Down);
    } else if (how.startsWith(u"set ")) {
        p.mine.setSelectedRow(how.mid(4).toInt());
    } else if (how == u"focus") {
        p.mine.activateWindow();
        p.mine.setFocus();
        QVERIFY(QTest::qWaitFor([&p] { return p.mine.hasFocus(); }));
    } else if (how.startsWith(u"insert ")) {
        p.mineRows.insertRows(how.mid(7).toInt(), 1);
    } else if (how.startsWith(u"remove ")) {
        p.mineRows.removeRows(how.mid(7).toInt(), 2);
    } else if (how == u"refill") {
        p.mineRows.setStringList(Rows(3));
    }
    QStringList got = Heard();
    got.sort();
    heard.sort();
    QVERIFY2(got == heard, qPrintable(got.join(QStringLiteral("; "))));
}

void TestSortedListView::rowsFollowTheirRows_data() {
    QTest::addColumn<bool>("listening");  // readers active, so that Qt tells the table
    QTest::addColumn<QString>("change");
    QTest::addColumn<int>("keptAt");  // the row the kept row 10 is at after the change; -1: gone
    for (bool listening : {true, false}) {
        const char* how = listening ? "" : ", no reader listening";
        QTest::addRow("a row inserted above%s", how) << listening << "insert 0" << 11;
        QTest::addRow("rows inserted below%s", how) << listening << "insert 15" << 10;
        QTest::addRow("a row removed above%s", how) << listening << "remove 3" << 9;
        QTest::addRow("its row removed%s", how) << listening << "remove 10" << -1;
        QTest::addRow("new rows%s", how) << listening << "refill" << -1;
        QTest::addRow("reordered%s", how) << listening << "reverse" << 9;
    }
}

void TestSortedListView::rowsFollowTheirRows() {
    QFETCH(bool, listening);
    QFETCH(QString, change);
    QFETCH(int, keptAt);
    DescribedRows rows(Rows(20));
    ui::SortedListView view;
    view.setModel(&rows);
    SetReadersActive(listening);
    QAccessibleInterface* kept = Cell(view, 10);
    QAccessibleInterface* other = Cell(view, 12);
    QVERIFY(kept && other);
    const QAccessible::Id keptId = QAccessible::uniqueId(kept);
    if (change.startsWith(u"insert "))
        rows.insertRows(change.mid(7).toInt(), 1);
    else if (change.startsWith(u"remove "))
        rows.removeRows(change.mid(7).toInt(), 1);
    else if (change == u"refill")
        rows.setStringList(Rows(20));
    else if (change == u"reverse")
        rows.sort(0, Qt::DescendingOrder);  // 20 rows: row 10 goes to 9
    // Every row reads its own text after the change, whichever was kept.
    for (int row = 0; row < rows.rowCount(); ++row) {
        QAccessibleInterface* cell = Cell(view, row);
        QVERIFY(cell);
        QCOMPARE(cell->text(QAccessible::Name), rows.index(row).data().toString());
        QCOMPARE(cell->tableCellInterface()->rowIndex(), row);
    }
    if (keptAt >= 0) {
        QCOMPARE(Cell(view, keptAt), kept);
        QCOMPARE(kept->text(QAccessible::Name), RowName(10));
    } else {
        // The row's interface is gone: a reader asking for it by its id finds nothing.
        QCOMPARE(QAccessible::accessibleInterface(keptId), nullptr);
    }
}

QTEST_MAIN(TestSortedListView)
#include "tst_sortedlistview.moc"
