// The sorted lists' view places its rows by arithmetic; what the user sees and does must be
// what the list box of Qt showed before, configured as the program had it (one selected row,
// rows of one height, scrolling by rows, no horizontal scroll bar). Each test runs the same
// steps on both, side by side, on the same rows, and compares: the selected row and the top
// row after each key, the row a selection scrolls into view, the rows' places and the rows
// under points, the scroll range, the rows after rows come and go, and the painted pixels.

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

// The two views, each on its own copy of the rows, shown at the size of the main window's
// terms list (rows of about 15 pixels: 8 rows and part of a ninth in view).
struct Pair {
    QStringListModel mineRows, theirRows;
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

QTEST_MAIN(TestSortedListView)
#include "tst_sortedlistview.moc"
