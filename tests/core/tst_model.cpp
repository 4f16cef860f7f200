// The in-memory model: acronym extraction, the filling of the three lists (order, item data,
// melding), gTermRows, the statistics and the acronym area of the window.

#include <QRandomGenerator>
#include <QTest>

#include "core/model.h"
#include "core/state.h"
#include "core/text.h"
#include "support/testenv.h"

using namespace lexi;
using namespace lexitest;

static QString U(const char16_t* s) { return QString::fromUtf16(s); }

namespace {

// Puts items (term, definition) into gItems as the loader would.
void SetItems(const QVector<QPair<QString, QString>>& items) {
    gItems = QVector<GlossaryItem>(1);
    for (const auto& [term, def] : items) gItems.push_back(GlossaryItem{def, QStringLiteral(" ") + term, 0});
}

void Build(int byte0) {
    gPrefs[0][0] = std::uint8_t(byte0);
    gTermAcronyms = QVector<AcronymRef>(1);
    gDefAcronyms = QVector<AcronymRef>(1);
    ExtractAllAcronyms();
    Lists().listTerms.clear();
    Lists().listXRef.clear();
    Lists().listAcronym.clear();
    FillLists(true);
}

struct Row {
    QString text;
    int data;
    bool operator==(const Row&) const = default;
};

QVector<Row> RowsOf(const SortedList& l) {
    QVector<Row> rows;
    for (int r = 0; r < l.count(); ++r) rows.push_back(Row{l.text(r), l.itemData(r)});
    return rows;
}

QString Show(const QVector<Row>& rows) {
    QStringList s;
    for (const Row& r : rows) s << QStringLiteral("%1=%2").arg(Visible(r.text)).arg(r.data);
    return s.join(QStringLiteral(", "));
}

void VerifySorted(const SortedList& l) {
    for (int r = 1; r < l.count(); ++r)
        QVERIFY2(CollateCompare(l.text(r - 1), l.text(r)) <= 0,
                 qPrintable(QStringLiteral("row %1 %2 sorts after row %3 %4")
                                .arg(r - 1)
                                .arg(Visible(l.text(r - 1)))
                                .arg(r)
                                .arg(Visible(l.text(r)))));
}

}  // namespace

#define COMPARE_ROWS(list, ...)                                                                \
    do {                                                                                       \
        const QVector<Row> got_ = RowsOf(list);                                                \
        const QVector<Row> want_ = __VA_ARGS__;                                                \
        QVERIFY2(got_ == want_, qPrintable("got " + Show(got_) + "\n   want " + Show(want_))); \
    } while (false)

class TestModel : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void extractAcronyms_data();
    void extractAcronyms();
    void extractKeepsDuplicatesAndItems();
    void extractAllCoversTermsAndDefinitions();
    void extractFromDeepNesting_data();
    void extractFromDeepNesting();
    void extractSameAsTheRuleOnRandomText();

    void fillListsWithoutMelding();
    void fillListsMelded();
    void definitionAcronymAfterEqualTermAcronym_data();
    void definitionAcronymAfterEqualTermAcronym();
    void meldedAcronymAfterEqualTerm();
    void extractionSwitchedOff();
    void termRowsAndItemRows();
    void bookmarksMarked_data();
    void bookmarksMarked();
    void savedBookmarksCheckedAgainstRows_data();
    void savedBookmarksCheckedAgainstRows();
    void bookmarkRowsBeyondSixteenBitsDropped();
    void statistics();
    void acronymArea_data();
    void acronymArea();
    void fillListsReturnsWhileBusy();
    void rebuildListsAfterEdit();

private:
    std::unique_ptr<CoreEnv> env;
};

void TestModel::init() { env = std::make_unique<CoreEnv>(); }
void TestModel::cleanup() {
    env->finish();
    env.reset();
}

void TestModel::extractAcronyms_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("acronyms");
    using V = QStringList;
    QTest::newRow("none") << "plain text" << V{};
    QTest::newRow("one") << "Asynchronous Transfer Mode (ATM)" << V{" ATM"};
    QTest::newRow("lower case upper-cased") << "a (abc) b" << V{" ABC"};
    QTest::newRow("trimmed") << "x (  atm  ) y" << V{" ATM"};
    QTest::newRow("two") << "(ISDN) and (PBX)" << V{" ISDN", " PBX"};
    QTest::newRow("eight chars") << "(ABCDEFGH)" << V{" ABCDEFGH"};
    QTest::newRow("nine chars") << "(ABCD EFGH)" << V{};
    QTest::newRow("holy grail") << "the (Holy Grail) of it" << V{" HOLY GRAIL"};
    QTest::newRow("holy grail spaced out") << "(HOLY  GRAIL)" << V{};
    QTest::newRow("leading hyphen") << "(-48V)" << V{" -48V"};
    QTest::newRow("leading digit") << "(3G)" << V{" 3G"};
    QTest::newRow("leading full stop") << "(.NET)" << V{};
    QTest::newRow("leading bracket") << "([X])" << V{};
    QTest::newRow("leading accented letter") << U(u"(\u00e9t\u00e9)") << V{};
    QTest::newRow("only spaces") << "(   ) then (ABC)" << V{" ABC"};
    QTest::newRow("nested gives innermost") << "((INNER))" << V{" INNER"};
    QTest::newRow("nested with outer text") << "(outer (IN) more)" << V{" IN"};
    QTest::newRow("inner pair then later") << "(a (B) c) (D)" << V{" B", " D"};
    QTest::newRow("empty pair ends scan") << "(ABC) () (DEF)" << V{" ABC"};
    QTest::newRow("empty pair first") << "() (ABC)" << V{};
    QTest::newRow("unclosed") << "open (ABC and more" << V{};
    QTest::newRow("unclosed after one") << "(ABC) then (DEF" << V{" ABC"};
    QTest::newRow("close before open") << ") (ABC)" << V{" ABC"};
    QTest::newRow("square brackets are text") << "[ABC] (DEF)" << V{" DEF"};
    QTest::newRow("braces inside") << "({X})" << V{};
}

void TestModel::extractAcronyms() {
    QFETCH(QString, text);
    QFETCH(QStringList, acronyms);
    QVector<AcronymRef> target(1);
    ExtractAcronyms(text, target, 7);
    QStringList got;
    for (int k = 1; k < target.size(); ++k) {
        got.push_back(target[k].text.toString());
        QCOMPARE(target[k].item, 7);
    }
    QCOMPARE(got, acronyms);
    QVERIFY(target[0].text.isEmpty());
}

// The acronyms of a text by the rule as written, positions counting from 1: the innermost pair
// before the first ")" is found by following each "(" in turn.
static QStringList AcronymsByTheRule(const QString& text) {
    QStringList out;
    auto find = [&text](QChar c, qsizetype from) { return text.indexOf(c, from - 1) + 1; };  // 0: none
    qsizetype s = 1;
    for (;;) {
        qsizetype open = find(u'(', s), close = 0, start = 0;
        if (open == 0) return out;
        while (open != 0) {
            start = open + 1;
            open = 0;
            close = find(u')', start);
            if (close > start) {
                open = find(u'(', start);
                if (open > close) open = 0;
            }
        }
        if (close <= start) return out;
        const QString a = FoldUpper(TrimSpaces(text.mid(start - 1, close - start)));
        if ((a.size() <= gMaxAcronymLen || a == QStringLiteral("HOLY GRAIL")) && !a.isEmpty()) {
            const QChar c = a[0];
            if (c == u'-' || (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z')) out << u' ' + a;
        }
        s = close;
    }
}

void TestModel::extractFromDeepNesting_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("acronyms");
    const int depth = 100000;
    const QString open(depth, u'('), close(depth, u')');
    QTest::newRow("innermost of many") << open + QStringLiteral("x") + close << QStringList{" X"};
    QTest::newRow("empty innermost") << open + close + QStringLiteral(" (ABC)") << QStringList{};
    QTest::newRow("never closed") << open + QStringLiteral("ABC") << QStringList{};
    QTest::newRow("then another") << open + QStringLiteral("A") + close + QStringLiteral(" (B (C)") + close
                                  << QStringList{" A", " C"};
    QString many;
    for (int k = 0; k < depth; ++k) many += QStringLiteral("(a(b)");
    QTest::newRow("many unclosed opening ones") << many << QStringList(depth, QStringLiteral(" B"));
}

void TestModel::extractFromDeepNesting() {
    QFETCH(QString, text);
    QFETCH(QStringList, acronyms);
    QVector<AcronymRef> target(1);
    ExtractAcronyms(text, target, 2);
    QStringList got;
    for (int k = 1; k < target.size(); ++k) got << target[k].text.toString();
    QCOMPARE(got, acronyms);
}

// Parentheses, blanks and letters in every mix, with the long and the short groups the
// length test tells apart.
void TestModel::extractSameAsTheRuleOnRandomText() {
    static const QStringList kPieces = {"(", "(", ")", ")", " ",          "a",
                                        "B", "7", "-", ".", "HOLY GRAIL", "abcdefgh"};
    QRandomGenerator random(4242);
    for (int n = 0; n < 20000; ++n) {
        QString text;
        const int pieces = random.bounded(24);
        for (int k = 0; k < pieces; ++k) text += kPieces[random.bounded(int(kPieces.size()))];
        QVector<AcronymRef> target(1);
        ExtractAcronyms(text, target, 1);
        QStringList got;
        for (int k = 1; k < target.size(); ++k) got << target[k].text.toString();
        const QStringList want = AcronymsByTheRule(text);
        if (got != want)
            QFAIL(qPrintable(
                QStringLiteral("\"%1\": got %2, want %3").arg(text, got.join(u'|'), want.join(u'|'))));
    }
}

void TestModel::extractKeepsDuplicatesAndItems() {
    QVector<AcronymRef> target(1);
    ExtractAcronyms(QStringLiteral("(ATM) and (atm)"), target, 3);
    ExtractAcronyms(QStringLiteral("(ATM)"), target, 5);
    QCOMPARE(target.size(), 4);
    QCOMPARE(target[1].text.toString(), QStringLiteral(" ATM"));
    QCOMPARE(target[2].text.toString(), QStringLiteral(" ATM"));
    QCOMPARE(target[3].item, 5);
}

void TestModel::extractAllCoversTermsAndDefinitions() {
    SetItems({{"Alpha (AL)", "the first (abc)"}, {"Beta", "second (BE) and (BX)"}});
    ExtractAllAcronyms();
    QCOMPARE(gTermAcronyms.size(), 2);
    QCOMPARE(gTermAcronyms[1].text.toString(), QStringLiteral(" AL"));
    QCOMPARE(gTermAcronyms[1].item, 1);
    QCOMPARE(gDefAcronyms.size(), 4);
    QCOMPARE(gDefAcronyms[1].text.toString(), QStringLiteral(" ABC"));
    QCOMPARE(gDefAcronyms[1].item, 1);
    QCOMPARE(gDefAcronyms[3].text.toString(), QStringLiteral(" BX"));
    QCOMPARE(gDefAcronyms[3].item, 2);
}

// Items given out of order come out alphabetized, every list with its item data.
void TestModel::fillListsWithoutMelding() {
    SetItems({{"Zulu", "last (ZU)"}, {"alpha (AL)", "first"}, {"Mike", "middle"}});
    Build(1 | 4);
    COMPARE_ROWS(Lists().listTerms, {{" alpha (AL)", 2}, {" Mike", 3}, {" Zulu", 1}});
    COMPARE_ROWS(Lists().listXRef, {{" alpha (AL)", 2}, {" Mike", 3}, {" Zulu", 1}});
    COMPARE_ROWS(Lists().listAcronym, {{" AL", 2}, {" ZU", 1}});
}

void TestModel::fillListsMelded() {
    SetItems({{"Zulu", "last (ZU)"}, {"alpha (AL)", "first"}, {"Mike", "middle"}});
    Build(1 | 2 | 4 | 16);
    COMPARE_ROWS(Lists().listTerms,
                 {{" AL", -2}, {" alpha (AL)", 2}, {" Mike", 3}, {" ZU", -1}, {" Zulu", 1}});
    // The cross-reference list never holds acronyms.
    COMPARE_ROWS(Lists().listXRef, {{" alpha (AL)", 2}, {" Mike", 3}, {" Zulu", 1}});
    QCOMPARE(Lists().listAcronym.count(), 0);
    // An acronym row has the negative item data, its gTermRows entry the positive index.
    QCOMPARE(gTermRows[0].item, 2);
    QCOMPARE(gTermRows[3].item, 1);
    QCOMPARE(gItems[1].row, 4);
    QCOMPARE(gItems[2].row, 1);
}

// A definition acronym lands after a term acronym of the same text, and never before a
// longer text that starts with it: the list stays in order.
void TestModel::definitionAcronymAfterEqualTermAcronym_data() {
    QTest::addColumn<int>("byte0");
    QTest::addColumn<bool>("melded");
    QTest::newRow("acronym list") << (1 | 4) << false;
    QTest::newRow("melded") << (1 | 2 | 4 | 16) << true;
}

void TestModel::definitionAcronymAfterEqualTermAcronym() {
    QFETCH(int, byte0);
    QFETCH(bool, melded);
    // Item 1's definition holds "abc", item 2's term holds "ABC", item 3 is the term ABCD and
    // its term acronym ABCD; item 4's definition holds "ABC" again.
    SetItems(
        {{"First", "see (abc)"}, {"Second (ABC)", "text"}, {"ABCD (ABCD)", "text"}, {"Fourth", "(ABC) too"}});
    Build(byte0);
    const SortedList& l = melded ? Lists().listTerms : Lists().listAcronym;
    VerifySorted(l);
    QVector<Row> acronymRows;
    for (const Row& r : RowsOf(l))
        if (!melded || r.data < 0) acronymRows.push_back(r);
    const int s = melded ? -1 : 1;
    const QVector<Row> want = {{" ABC", 2 * s}, {" ABC", 1 * s}, {" ABC", 4 * s}, {" ABCD", 3 * s}};
    QVERIFY2(acronymRows == want, qPrintable(Show(acronymRows)));
    if (melded) {
        COMPARE_ROWS(Lists().listTerms, {{" ABC", -2},
                                         {" ABC", -1},
                                         {" ABC", -4},
                                         {" ABCD", -3},
                                         {" ABCD (ABCD)", 3},
                                         {" First", 1},
                                         {" Fourth", 4},
                                         {" Second (ABC)", 2}});
    }
}

// An acronym melded into the terms list lands after a term of the same text; a term that
// differs only in case sorts by case (small letters first), whatever the items' order.
void TestModel::meldedAcronymAfterEqualTerm() {
    SetItems({{"Code (abc)", "see (ABC)"}, {"ABC", "a term"}, {"abc", "the same term in lower case"}});
    Build(1 | 2 | 4 | 16);
    COMPARE_ROWS(Lists().listTerms,
                 {{" abc", 3}, {" ABC", 2}, {" ABC", -1}, {" ABC", -1}, {" Code (abc)", 1}});
    VerifySorted(Lists().listTerms);
}

void TestModel::extractionSwitchedOff() {
    SetItems({{"Term (TA)", "def (DA)"}});
    Build(0);
    QCOMPARE(Lists().listTerms.count(), 1);
    QCOMPARE(Lists().listAcronym.count(), 0);
    // The statistics count what was extracted, whether shown or not.
    QCOMPARE(gStats.acronyms, 2);
    Build(2 | 16);  // melding without extraction adds nothing
    QCOMPARE(Lists().listTerms.count(), 1);
    Build(4);  // definitions only
    COMPARE_ROWS(Lists().listAcronym, {{" DA", 1}});
    Build(1 | 4 | 16);  // definition acronyms melded, term acronyms in their list
    COMPARE_ROWS(Lists().listAcronym, {{" TA", 1}});
    COMPARE_ROWS(Lists().listTerms, {{" DA", -1}, {" Term (TA)", 1}});
}

void TestModel::termRowsAndItemRows() {
    SetItems({{"Charlie", "c"}, {"Alpha", "a (AX)"}, {"Bravo", "b"}});
    Build(1 | 4 | 16);
    QCOMPARE(gTermRows.size(), 4);
    const QVector<int> items = {2, 2, 3, 1};  // " Alpha", " AX", " Bravo", " Charlie"
    for (int r = 0; r < 4; ++r) {
        QCOMPARE(gTermRows[r].item, items[r]);
        QVERIFY(!gTermRows[r].marked);
    }
    QCOMPARE(gItems[1].row, 3);
    QCOMPARE(gItems[2].row, 0);
    QCOMPARE(gItems[3].row, 2);
}

void TestModel::bookmarksMarked_data() {
    QTest::addColumn<bool>("iniExists");
    QTest::addColumn<bool>("mark");
    QTest::addColumn<QVector<int>>("marked");
    QTest::newRow("marked") << true << true << QVector<int>{1, 2};
    QTest::newRow("marking off") << true << false << QVector<int>{};
    QTest::newRow("no ini") << false << true << QVector<int>{};
}

void TestModel::bookmarksMarked() {
    QFETCH(bool, iniExists);
    QFETCH(bool, mark);
    QFETCH(QVector<int>, marked);
    SetItems({{"A", "a"}, {"B", "b"}, {"C", "c"}});
    gPrefs[0][0] = 0;
    ExtractAllAcronyms();
    gIniExists = iniExists;
    gBookmarks = {1, 2, 1, 99};  // pointer, then rows 2 and 1 and a row that does not exist
    FillLists(mark);
    QVector<int> got;
    for (int r = 0; r < gTermRows.size(); ++r)
        if (gTermRows[r].marked) got.push_back(r);
    QCOMPARE(got, marked);
}

// Saved bookmarks are checked against the rows of listTerms once it is filled: a row beyond
// the list, a negative one or a repeated one is dropped, and the pointer goes on naming its
// bookmark, or the one after it when its own was dropped, or is brought into 1..count.
void TestModel::savedBookmarksCheckedAgainstRows_data() {
    QTest::addColumn<bool>("melded");
    QTest::addColumn<QVector<int>>("saved");
    QTest::addColumn<QVector<int>>("kept");
    using V = QVector<int>;
    // Three items; melded, the term acronyms AA and BB add two rows: five rows in all.
    QTest::newRow("all rows") << false << V{2, 0, 2, 1} << V{2, 0, 2, 1};
    QTest::newRow("the row count is no row") << false << V{2, 3, 1} << V{1, 1};
    QTest::newRow("last row kept") << false << V{1, 2} << V{1, 2};
    QTest::newRow("negative row") << false << V{2, -1, 2} << V{1, 2};
    QTest::newRow("far beyond") << false << V{1, 0, 32000} << V{1, 0};
    QTest::newRow("repeated row") << false << V{3, 1, 2, 1} << V{1, 1, 2};
    QTest::newRow("repeated row after the pointer") << false << V{2, 1, 2, 2, 0} << V{2, 1, 2, 0};
    QTest::newRow("pointer's bookmark dropped: the next") << false << V{2, 0, 9, 2} << V{2, 0, 2};
    QTest::newRow("last one dropped: the new last") << false << V{3, 0, 1, 9} << V{2, 0, 1};
    QTest::newRow("pointer zero with bookmarks") << false << V{0, 1, 2} << V{1, 1, 2};
    QTest::newRow("pointer beyond the count") << false << V{7, 1, 2} << V{2, 1, 2};
    QTest::newRow("negative pointer") << false << V{-3, 1} << V{1, 1};
    QTest::newRow("none left") << false << V{1, 5, -2} << V{0};
    QTest::newRow("no bookmarks") << false << V{0} << V{0};
    QTest::newRow("nothing saved") << false << V{} << V{0};
    QTest::newRow("rows beyond the items") << true << V{2, 4, 3} << V{2, 4, 3};
    QTest::newRow("the melded row count is no row") << true << V{1, 5, 4} << V{1, 4};
}

void TestModel::savedBookmarksCheckedAgainstRows() {
    QFETCH(bool, melded);
    QFETCH(QVector<int>, saved);
    QFETCH(QVector<int>, kept);
    SetItems({{"A (AA)", "a"}, {"B (BB)", "b"}, {"C", "c"}});
    gIniExists = true;
    gBookmarks = saved;
    Build(melded ? 1 | 2 : 0);
    QCOMPARE(Lists().listTerms.count(), melded ? 5 : 3);
    QCOMPARE(gBookmarks, kept);
    // The marks follow the bookmarks that were kept.
    QVector<int> marked, want = kept.mid(1);
    std::sort(want.begin(), want.end());
    for (int r = 0; r < gTermRows.size(); ++r)
        if (gTermRows[r].marked) marked.push_back(r);
    QCOMPARE(marked, want);
}

// With acronyms melded a glossary has more rows than a 16-bit bookmark can name; such rows
// cannot be kept in the initialization file, so they are not kept as bookmarks either.
void TestModel::bookmarkRowsBeyondSixteenBitsDropped() {
    QVector<QPair<QString, QString>> items;
    for (int i = 0; i < 20000; ++i) {
        const QString n = QStringLiteral("%1").arg(i, 5, 10, QChar(u'0'));
        items.push_back(
            {QStringLiteral("T") + n + QStringLiteral(" (A") + n.right(4) + u')', QStringLiteral("d")});
    }
    SetItems(items);
    gIniExists = true;
    gBookmarks = {3, 10, 32767, 32768, 39999};
    Build(1 | 2);
    QCOMPARE(Lists().listTerms.count(), 40000);
    QCOMPARE(gBookmarks, (QVector<int>{2, 10, 32767}));
}

void TestModel::statistics() {
    SetItems({{"A", "see {B} and {{literal}}"},  // a doubled pair counts too: 2
              {"B", "{C} {D} {E} {F} {G}"},      // 5
              {"C", "open { never closed"},      // 0
              {"D", "} { x }"},                  // 1
              {"E (EA)", "(X1) (X2)"}});
    Build(1 | 4);
    QCOMPARE(gStats.terms, 5);
    QCOMPARE(gStats.xRefs, 8);
    QCOMPARE(gStats.acronyms, 3);
}

void TestModel::acronymArea_data() {
    QTest::addColumn<QString>("term");
    QTest::addColumn<int>("byte0");
    QTest::addColumn<bool>("shown");
    QTest::newRow("acronyms listed") << "Term (ABC)" << (1 | 4) << true;
    QTest::newRow("no acronyms") << "Term" << (1 | 4) << false;
    QTest::newRow("all melded") << "Term (ABC)" << (1 | 2 | 4 | 16) << false;
}

void TestModel::acronymArea() {
    QFETCH(QString, term);
    QFETCH(int, byte0);
    QFETCH(bool, shown);
    gTermsWidth = 2500;
    env->window.panelWidth = 6800;
    SetItems({{term, "definition"}});
    Build(byte0);
    QCOMPARE(env->window.acronymAreaShown, std::optional<bool>(shown));
    QCOMPARE(env->window.termsWidth, shown ? 2500 : 6800);
}

void TestModel::fillListsReturnsWhileBusy() {
    SetItems({{"A", "a"}});
    gListsBusy = true;
    FillLists(false);
    QCOMPARE(Lists().listTerms.count(), 0);
    QCOMPARE(gStats.terms, 0);
    QVERIFY(!env->window.acronymAreaShown.has_value());
}

void TestModel::rebuildListsAfterEdit() {
    SetItems({{"Bravo", "b (BB)"}, {"Alpha", "a"}});
    Build(1 | 4);
    gBookmarks = {1, 0};
    gIniExists = true;
    // The editor changes an item and adds one, then rebuilds.
    gItems[2].setTerm(QStringLiteral(" Delta (DD)"));
    gItems.push_back(GlossaryItem{QStringLiteral("c"), QStringLiteral(" Charlie"), 0});
    RebuildLists(OnRebuild::KeepEditor);
    COMPARE_ROWS(Lists().listTerms, {{" Bravo", 1}, {" Charlie", 3}, {" Delta (DD)", 2}});
    COMPARE_ROWS(Lists().listAcronym, {{" BB", 1}, {" DD", 2}});
    QCOMPARE(gTermAcronyms.size(), 2);  // not doubled by the rebuild
    QCOMPARE(gDefAcronyms.size(), 2);
    QCOMPARE(gTermRows.size(), 3);
    for (const RowInfo& r : gTermRows) QVERIFY(!r.marked);  // marks are not restored
    QVERIFY(!gListsBusy);
}

QTEST_GUILESS_MAIN(TestModel)
#include "tst_model.moc"
