// The prefix search of the search boxes and the cross-references: the first row of a run of
// matches, the nearest row when nothing matches, and the state carried from one keystroke
// to the next.

#include <QTest>

#include "core/model.h"
#include "core/search.h"
#include "core/state.h"
#include "core/text.h"
#include "support/testenv.h"

using namespace lexi;
using namespace lexitest;

namespace {

// Fills listTerms and listXRef with the given terms (no acronyms).
void FillTerms(const QStringList& terms) {
    gItems = QVector<GlossaryItem>(1);
    for (const QString& t : terms) gItems.push_back(GlossaryItem{QStringLiteral("d"), u' ' + t, 0});
    gPrefs[0][0] = 0;
    Lists().listTerms.clear();
    Lists().listXRef.clear();
    Lists().listAcronym.clear();
    FillLists(false);
}

int Find(ListMode mode, ListSearchState& st, const QString& text) {
    return FindInList(mode, st, text, int(text.size()), ListOf(mode).count() - 1);
}

ListSearchState Fresh(ListMode mode) {
    ListSearchState st;
    st.hi = st.lastTop = ListOf(mode).count() - 1;
    return st;
}

// The first row whose prefix equals text, or -1.
int FirstMatch(const SortedList& l, const QString& text) {
    for (int r = 0; r < l.count(); ++r)
        if (FoldUpper(LTrimSpaces(l.text(r))).left(text.size()) == text) return r;
    return -1;
}

// Where text would sort among the rows.
int InsertionRow(const SortedList& l, const QString& text) {
    int r = 0;
    while (r < l.count() && FoldUpper(LTrimSpaces(l.text(r))).left(text.size()) < text) ++r;
    return r;
}

}  // namespace

class TestSearch : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void listPrefix_data();
    void listPrefix();
    void firstOfSeveralRows_data();
    void firstOfSeveralRows();
    void firstOfRunAtEveryPlace();
    void noMatchGivesNearestRow_data();
    void noMatchGivesNearestRow();
    void nearestRowEverywhere();
    void longerThenShorterText();
    void longerTextStartsAtPreviousRow();
    void typingSequences_data();
    void typingSequences();
    void emptyList();
    void singleRow();
    void crossReferenceModeKeepsNoState();
    void acronymList();

private:
    std::unique_ptr<CoreEnv> env;
};

void TestSearch::init() { env = std::make_unique<CoreEnv>(); }
void TestSearch::cleanup() {
    env->finish();
    env.reset();
}

void TestSearch::listPrefix_data() {
    QTest::addColumn<int>("length");
    QTest::addColumn<QString>("prefix");
    QTest::newRow("three") << 3 << "TEL";
    QTest::newRow("whole") << 9 << "TELEPHONE";
    QTest::newRow("longer than text") << 20 << "TELEPHONE";
    QTest::newRow("zero") << 0 << "";
}

void TestSearch::listPrefix() {
    QFETCH(int, length);
    QFETCH(QString, prefix);
    FillTerms({QStringLiteral("telephone")});
    QCOMPARE(ListPrefix(kTermsList, length, 0), prefix);
    QCOMPARE(ListPrefix(kTermsList, length, 1), QString());  // no such row
}

void TestSearch::firstOfSeveralRows_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("row");
    // Rows: 0 AAA, 1 TAB, 2..10 TEL1..TEL9, 11 TELEX, 12 TEN, 13 ZED.
    QTest::newRow("TEL") << "TEL" << 2;
    QTest::newRow("TE") << "TE" << 2;
    QTest::newRow("T") << "T" << 1;
    QTest::newRow("TELE") << "TELE" << 11;
    QTest::newRow("TEL5") << "TEL5" << 6;
    QTest::newRow("AAA") << "AAA" << 0;
    QTest::newRow("Z") << "Z" << 13;
    QTest::newRow("TEN") << "TEN" << 12;
}

void TestSearch::firstOfSeveralRows() {
    QFETCH(QString, text);
    QFETCH(int, row);
    FillTerms({"ZED", "TEN", "Telex", "tel9", "TEL8", "TEL7", "TEL6", "TEL5", "TEL4", "TEL3", "TEL2", "TEL1",
               "tab", "AAA"});
    ListSearchState st = Fresh(kTermsList);
    QCOMPARE(Find(kTermsList, st, text), row);
    ListSearchState x;
    QCOMPARE(Find(kXRefList, x, text), row);
}

// A run of matching rows placed at every position of lists of several sizes: the search
// always returns the run's first row, wherever the bisection first lands.
void TestSearch::firstOfRunAtEveryPlace() {
    for (int size = 1; size <= 23; ++size) {
        for (int runLength = 1; runLength <= size; ++runLength) {
            for (int start = 0; start + runLength <= size; ++start) {
                QStringList terms;
                for (int r = 0; r < size; ++r) {
                    if (r < start)
                        terms << QStringLiteral("A%1").arg(r, 3, 10, QChar(u'0'));
                    else if (r < start + runLength)
                        terms << QStringLiteral("M%1").arg(r, 3, 10, QChar(u'0'));
                    else
                        terms << QStringLiteral("Z%1").arg(r, 3, 10, QChar(u'0'));
                }
                FillTerms(terms);
                ListSearchState st = Fresh(kTermsList);
                const int found = Find(kTermsList, st, QStringLiteral("M"));
                QVERIFY2(found == start, qPrintable(QStringLiteral("size %1, run of %2 from row %3: found %4")
                                                        .arg(size)
                                                        .arg(runLength)
                                                        .arg(start)
                                                        .arg(found)));
            }
        }
    }
}

void TestSearch::noMatchGivesNearestRow_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("row");
    // Rows: 0 ALPHA, 1 BRAVO, 2 CHARLIE, 3 DELTA, 4 ECHO.
    QTest::newRow("between B and C") << "BZ" << 2;
    QTest::newRow("before all") << "0" << 0;
    QTest::newRow("after all") << "ZULU" << 4;
    QTest::newRow("longer than a row") << "ECHOES" << 4;
}

void TestSearch::noMatchGivesNearestRow() {
    QFETCH(QString, text);
    QFETCH(int, row);
    FillTerms({"ALPHA", "BRAVO", "CHARLIE", "DELTA", "ECHO"});
    ListSearchState st = Fresh(kTermsList);
    QCOMPARE(Find(kTermsList, st, text), row);
}

// Whatever is typed, the row found is the first match, or, when nothing matches, a row next to
// the place where the text would sort.
void TestSearch::nearestRowEverywhere() {
    const QStringList terms = {"B", "BB", "BD", "D", "DB", "DD", "DDD", "F", "FB", "H"};
    const QStringList probes = {"A",  "B", "BA", "BC", "BE", "C", "D", "DA", "DC", "DDA",
                                "DE", "E", "F",  "FA", "FC", "G", "H", "HA", "I",  "Z"};
    for (int n = 1; n <= terms.size(); ++n) {
        FillTerms(terms.mid(0, n));
        const SortedList& l = Lists().listTerms;
        for (const QString& p : probes) {
            ListSearchState st = Fresh(kTermsList);
            const int found = Find(kTermsList, st, p);
            const int first = FirstMatch(l, p);
            if (first >= 0) {
                QVERIFY2(found == first,
                         qPrintable(QStringLiteral("%1 rows, %2: %3").arg(n).arg(p).arg(found)));
            } else {
                const int ins = InsertionRow(l, p);
                const bool near = found == qMin(ins, n - 1) || found == ins - 1;
                QVERIFY2(near, qPrintable(QStringLiteral("%1 rows, %2 sorts at %3, found %4")
                                              .arg(n)
                                              .arg(p)
                                              .arg(ins)
                                              .arg(found)));
            }
        }
    }
}

// Typing "A", then "AB", then deleting back to "A": the longer text goes on from the row found
// for "A"; the shorter one starts again at row 0 and finds the first "A" row.
void TestSearch::longerThenShorterText() {
    FillTerms({"AA", "AB", "ABC", "AC", "B", "C"});
    ListSearchState st = Fresh(kTermsList);
    QCOMPARE(Find(kTermsList, st, QStringLiteral("AC")), 3);
    QCOMPARE(st.lo, 3);
    QCOMPARE(st.prevLength, 2);
    // Back to one character: the first A row lies before the previous one.
    QCOMPARE(Find(kTermsList, st, QStringLiteral("A")), 0);
    QCOMPARE(st.lo, 0);
    QCOMPARE(st.prevLength, 1);
    QCOMPARE(Find(kTermsList, st, QStringLiteral("AB")), 1);
    QCOMPARE(st.lo, 1);
    QCOMPARE(st.prevLength, 2);
    QCOMPARE(Find(kTermsList, st, QStringLiteral("A")), 0);
    QCOMPARE(st.lo, 0);
    // A replaced character of the same length also starts again at row 0.
    QCOMPARE(Find(kTermsList, st, QStringLiteral("C")), 5);
    QCOMPARE(Find(kTermsList, st, QStringLiteral("B")), 4);
    QCOMPARE(st.hi, 5);
}

// A longer text cannot match before the row of the shorter one: the search starts there.
void TestSearch::longerTextStartsAtPreviousRow() {
    FillTerms({"AA", "AB", "ABC", "AC", "B", "C"});
    ListSearchState st = Fresh(kTermsList);
    st.lo = 2;  // as if the previous, shorter text had been found at row 2
    st.prevLength = 1;
    st.prevText = QStringLiteral("A");
    QCOMPARE(Find(kTermsList, st, QStringLiteral("AB")), 2);  // row 1 lies before the start
    QCOMPARE(st.prevText, QStringLiteral("AB"));
    ListSearchState same = Fresh(kTermsList);
    same.lo = 2;
    same.prevLength = 2;  // same length: from row 0
    same.prevText = QStringLiteral("AA");
    QCOMPARE(Find(kTermsList, same, QStringLiteral("AB")), 1);
}

// What the search box holds after each change, as typing, editing and pasting leave it, and
// the row selected each time. A text that extends the previous one goes on from the previous
// row; any other text (a letter typed before the end, a deletion, a replaced selection) is
// searched afresh, so the row is always the one a fresh search would find.
void TestSearch::typingSequences_data() {
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QVector<int>>("rows");
    // Rows: 0 TEL, 1 TELEPHONE, 2 TELEX, 3 TEXT, 4 TO.
    QTest::newRow("typed letter by letter")
        << QStringList{"T", "TE", "TEL", "TELE", "TELEX"} << QVector<int>{0, 0, 0, 1, 2};
    QTest::newRow("letter typed before the last") << QStringList{"T", "TL", "TEL"} << QVector<int>{0, 4, 0};
    QTest::newRow("letter typed at the front")
        << QStringList{"T", "TO", "TTO", "ETTO"} << QVector<int>{0, 4, 4, 0};
    QTest::newRow("backspace then retype") << QStringList{"TEX", "TE", "TEL"} << QVector<int>{3, 0, 0};
    QTest::newRow("letter deleted in the middle, then put back")
        << QStringList{"TEX", "TX", "TEX"} << QVector<int>{3, 4, 3};
    QTest::newRow("whole word pasted over the text")
        << QStringList{"T", "TO", "TELEX"} << QVector<int>{0, 4, 2};
    QTest::newRow("word pasted at the end") << QStringList{"TE", "TELEX"} << QVector<int>{0, 2};
    QTest::newRow("word pasted into an empty box") << QStringList{"TELEPHONE"} << QVector<int>{1};
    QTest::newRow("last letter replaced") << QStringList{"TO", "TE", "TEX"} << QVector<int>{4, 0, 3};
    QTest::newRow("selection replaced by a longer text") << QStringList{"TEX", "TELEX"} << QVector<int>{3, 2};
}

void TestSearch::typingSequences() {
    QFETCH(QStringList, texts);
    QFETCH(QVector<int>, rows);
    FillTerms({"TO", "TEXT", "TELEX", "TELEPHONE", "TEL"});
    ListSearchState st = Fresh(kTermsList);
    for (int i = 0; i < texts.size(); ++i) {
        ListSearchState fresh = Fresh(kTermsList);
        const int alone = Find(kTermsList, fresh, texts[i]);
        QCOMPARE(Find(kTermsList, st, texts[i]), rows[i]);
        QVERIFY2(rows[i] == alone, qPrintable(texts[i] + QStringLiteral(" alone finds %1").arg(alone)));
    }
}

void TestSearch::emptyList() {
    FillTerms({});
    ListSearchState st = Fresh(kTermsList);
    QCOMPARE(Find(kTermsList, st, QStringLiteral("ABC")), 0);
    ListSearchState x;
    QCOMPARE(FindInList(kXRefList, x, QStringLiteral("ABC"), 3, -1), 0);
}

void TestSearch::singleRow() {
    FillTerms({"Only"});
    ListSearchState st = Fresh(kTermsList);
    QCOMPARE(Find(kTermsList, st, QStringLiteral("O")), 0);
    QCOMPARE(Find(kTermsList, st, QStringLiteral("X")), 0);
    QCOMPARE(Find(kTermsList, st, QStringLiteral("A")), 0);
}

// Mode 2 resolves cross-references: it always searches from row 0 and leaves the state it is
// given as it was.
void TestSearch::crossReferenceModeKeepsNoState() {
    FillTerms({"AA", "AB", "ABC", "AC", "B", "C"});
    ListSearchState st;
    st.lo = 4;
    st.hi = 4;
    st.prevLength = 1;
    st.prevText = QStringLiteral("A");
    QCOMPARE(Find(kXRefList, st, QStringLiteral("AB")), 1);
    QCOMPARE(st.lo, 4);
    QCOMPARE(st.hi, 4);
    QCOMPARE(st.prevLength, 1);
    QCOMPARE(st.prevText, QStringLiteral("A"));
}

void TestSearch::acronymList() {
    gItems = QVector<GlossaryItem>(1);
    gItems.push_back(GlossaryItem{QStringLiteral("(ISDN) (ISO) (IP) (PBX)"), QStringLiteral(" Networks"), 0});
    gPrefs[0][0] = 1 | 4;
    ExtractAllAcronyms();
    FillLists(false);
    QCOMPARE(Lists().listAcronym.count(), 4);  // IP, ISDN, ISO, PBX
    ListSearchState st = Fresh(kAcronymList);
    QCOMPARE(Find(kAcronymList, st, QStringLiteral("I")), 0);
    QCOMPARE(Find(kAcronymList, st, QStringLiteral("IS")), 1);
    QCOMPARE(Find(kAcronymList, st, QStringLiteral("ISO")), 2);
    QCOMPARE(Find(kAcronymList, st, QStringLiteral("P")), 3);
}

QTEST_GUILESS_MAIN(TestSearch)
#include "tst_search.moc"
