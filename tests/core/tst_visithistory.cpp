// The history of visited items: going back and forward, visits that add nothing, the visits
// ahead dropped by a new one, the oldest dropped beyond the most kept, and deleted items.

#include <QTest>

#include "core/visithistory.h"

using namespace lexi;

class TestVisitHistory : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void steps_data();
    void steps();
    void oldestGoesBeyondTheMost();
};

// A script of steps, each "vN" (item N displayed), "b" (back), "f" (forward), "dN" (item N
// deleted) or "c" (cleared); what each back or forward gave, the items kept and where
// history stands afterwards.
void TestVisitHistory::steps_data() {
    QTest::addColumn<QString>("script");
    QTest::addColumn<QVector<int>>("moves");
    QTest::addColumn<QVector<int>>("items");
    QTest::addColumn<int>("current");
    using V = QVector<int>;
    QTest::newRow("visits in order") << "v1 v2 v3" << V{} << V{1, 2, 3} << 3;
    QTest::newRow("back twice, forward once") << "v1 v2 v3 b b f" << V{2, 1, 2} << V{1, 2, 3} << 2;
    QTest::newRow("back at the first gives nothing") << "v4 b" << V{0} << V{4} << 4;
    QTest::newRow("forward at the last gives nothing") << "v4 v5 f" << V{0} << V{4, 5} << 5;
    QTest::newRow("empty: nothing either way") << "b f" << V{0, 0} << V{} << 0;
    QTest::newRow("the same item again is no visit") << "v7 v7 v7" << V{} << V{7} << 7;
    QTest::newRow("the displayed step is no visit") << "v1 v2 b v1" << V{1} << V{1, 2} << 1;
    QTest::newRow("a new visit drops those ahead") << "v1 v2 v3 b b v9" << V{2, 1} << V{1, 9} << 9;
    QTest::newRow("an item seen twice, apart") << "v1 v2 v1" << V{} << V{1, 2, 1} << 1;
    QTest::newRow("cleared") << "v1 v2 c b" << V{0} << V{} << 0;
    QTest::newRow("deleted: later numbers move down") << "v2 v5 v9 d4" << V{} << V{2, 4, 8} << 8;
    QTest::newRow("deleted: an earlier visit goes") << "v3 v5 v6 d5" << V{} << V{3, 5} << 5;
    QTest::newRow("deleted: the current one, the one before") << "v3 v5 v7 b d5" << V{5} << V{3, 6} << 3;
    QTest::newRow("deleted: the first and current, the one after") << "v5 v7 b d5" << V{5} << V{6} << 6;
    QTest::newRow("deleted: neighbours that meet are one") << "v2 v6 v2 v8 d6" << V{} << V{2, 7} << 7;
    QTest::newRow("deleted: the only one") << "v4 d4 b" << V{0} << V{} << 0;
    QTest::newRow("deleted: a later item than any") << "v1 v2 d9" << V{} << V{1, 2} << 2;
    QTest::newRow("deleted, then back") << "v1 v4 v8 d4 b" << V{1} << V{1, 7} << 1;
}

void TestVisitHistory::steps() {
    QFETCH(QString, script);
    QFETCH(QVector<int>, moves);
    QFETCH(QVector<int>, items);
    QFETCH(int, current);
    VisitHistory h;
    QVector<int> gave;
    for (const QString& step : script.split(u' ', Qt::SkipEmptyParts)) {
        const int n = step.mid(1).toInt();
        switch (step.at(0).unicode()) {
            case 'v':
                h.visit(n);
                break;
            case 'b':
                gave.push_back(h.back());
                break;
            case 'f':
                gave.push_back(h.forward());
                break;
            case 'd':
                h.itemDeleted(n);
                break;
            case 'c':
                h.clear();
                break;
            default:
                QFAIL(qPrintable(QStringLiteral("unknown step ") + step));
        }
    }
    QCOMPARE(gave, moves);
    QCOMPARE(h.items(), items);
    QCOMPARE(h.current(), current);
}

void TestVisitHistory::oldestGoesBeyondTheMost() {
    VisitHistory h;
    for (int item = 1; item <= VisitHistory::kMaxVisits + 5; ++item) h.visit(item);
    QCOMPARE(h.items().size(), VisitHistory::kMaxVisits);
    QCOMPARE(h.items().front(), 6);
    int steps = 0;
    int last = 0;
    while (const int item = h.back()) {
        last = item;
        ++steps;
    }
    QCOMPARE(steps, VisitHistory::kMaxVisits - 1);
    QCOMPARE(last, 6);
}

QTEST_GUILESS_MAIN(TestVisitHistory)
#include "tst_visithistory.moc"
