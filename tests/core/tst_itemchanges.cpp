// The term editor's decisions without its window: the item the fields make or why they make
// none, another item with the same term, and the changes of revising, composing and deleting.

#include <QtTest>

#include "core/itemchanges.h"
#include "core/model.h"
#include "core/state.h"

using namespace lexi;

Q_DECLARE_METATYPE(lexi::DraftRefusal)

namespace {

// Puts items (term, definition) into gItems as the loader would and fills the lists.
void Load(const QStringList& terms) {
    ResetState();
    gItems = QVector<GlossaryItem>(1);
    for (const QString& term : terms) gItems.push_back(GlossaryItem{QStringLiteral("d."), u' ' + term, 0});
    ExtractAllAcronyms();
    FillLists(false);
}

}  // namespace

class TestItemChanges : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void draftFromFields_data();
    void draftFromFields();
    void termTakenByAnotherItem_data();
    void termTakenByAnotherItem();
    void revisionChangesTerm_data();
    void revisionChangesTerm();
    void changesOfTheItems();
};

void TestItemChanges::draftFromFields_data() {
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<DraftRefusal>("refusal");
    QTest::addColumn<int>("problemField");
    QTest::addColumn<QString>("term");
    QTest::addColumn<QString>("stored");
    using R = DraftRefusal;
    QTest::newRow("ready") << QStringList{"  Ohm ", " Unit.  ", " volt ", "", "  ", "amp"} << R::None << -1
                           << "Ohm"
                           << "Unit. {volt}{amp}";
    QTest::newRow("no cross-references")
        << QStringList{"Ohm", "Unit {{x}}.", "", "", "", ""} << R::None << -1 << "Ohm"
        << "Unit {{x}}.";
    QTest::newRow("term of blanks") << QStringList{"   ", "Unit.", "", "", "", ""} << R::TermMissing << -1
                                    << ""
                                    << "";
    QTest::newRow("definition of blanks")
        << QStringList{"Ohm", "  ", "x", "", "", ""} << R::DefinitionMissing << -1 << ""
        << "";
    QTest::newRow("both missing: the term first")
        << QStringList{"", "", "", "", "", ""} << R::TermMissing << -1 << ""
        << "";
    QTest::newRow("single brace in the definition")
        << QStringList{"Ohm", "Unit {x.", "", "", "", ""} << R::FieldProblem << kDefinitionField << ""
        << "";
    QTest::newRow("brace in a cross-reference")
        << QStringList{"Ohm", "Unit.", "", "", "a}b", ""} << R::FieldProblem << 4 << ""
        << "";
    QTest::newRow("missing before a problem")
        << QStringList{"Ohm", " ", "a}b", "", "", ""} << R::DefinitionMissing << -1 << ""
        << "";
}

void TestItemChanges::draftFromFields() {
    QFETCH(QStringList, fields);
    QFETCH(DraftRefusal, refusal);
    QFETCH(int, problemField);
    QFETCH(QString, term);
    QFETCH(QString, stored);
    std::array<QString, kFieldCount> f;
    for (int n = 0; n < kFieldCount; ++n) f[n] = fields[n];
    const DraftCheck c = DraftFromFields(f);
    QCOMPARE(c.refusal, refusal);
    QCOMPARE(c.problem.has_value(), problemField >= 0);
    if (c.problem) QCOMPARE(c.problem->field, problemField);
    QCOMPARE(c.draft.term, term);
    QCOMPARE(c.draft.stored, stored);
}

void TestItemChanges::termTakenByAnotherItem_data() {
    QTest::addColumn<QStringList>("terms");
    QTest::addColumn<QString>("term");
    QTest::addColumn<int>("ownItem");
    QTest::addColumn<bool>("taken");
    const QStringList terms{"OHM", "Ohmmeter", "VOLT", "ohm law"};
    QTest::newRow("composing an existing term") << terms << "OHM" << 0 << true;
    QTest::newRow("letter case aside") << terms << "ohm" << 0 << true;
    QTest::newRow("a longer term is another") << terms << "OHMM" << 0 << false;
    QTest::newRow("a shorter term is another") << terms << "OH" << 0 << false;
    QTest::newRow("revising keeps its own term") << terms << "Ohm" << 1 << false;
    QTest::newRow("revising to another's term") << terms << "volt" << 1 << true;
    QTest::newRow("term with a blank") << terms << "OHM LAW" << 0 << true;
    QTest::newRow("last in the list") << terms << "VOLT" << 0 << true;
    QTest::newRow("after the last") << terms << "WATT" << 0 << false;
    QTest::newRow("empty glossary") << QStringList{} << "OHM" << 0 << false;
    // Equal terms: the first of them may be the item itself, the second another.
    QTest::newRow("own item first of two equal") << QStringList{"OHM", "OHM"} << "OHM" << 1 << true;
    QTest::newRow("own item second of two equal") << QStringList{"OHM", "OHM"} << "OHM" << 2 << true;
    // Terms equal but for accents sort together, the plain one first: the accented term is
    // still found behind it, and neither is the other.
    const QStringList accents{"RESUME", QString::fromUtf16(u"R\u00c9SUM\u00c9"), "RESUMES"};
    QTest::newRow("accented term behind the plain one")
        << accents << QString::fromUtf16(u"r\u00e9sum\u00e9") << 0 << true;
    QTest::newRow("accents make another term")
        << QStringList{"RESUME"} << QString::fromUtf16(u"R\u00c9SUM\u00c9") << 0 << false;
    QTest::newRow("plain term before the accented one") << accents << "Resume" << 2 << true;
}

void TestItemChanges::termTakenByAnotherItem() {
    QFETCH(QStringList, terms);
    QFETCH(QString, term);
    QFETCH(int, ownItem);
    QFETCH(bool, taken);
    Load(terms);
    QCOMPARE(TermTakenByAnotherItem(term, ownItem), taken);
}

void TestItemChanges::revisionChangesTerm_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("term");
    QTest::addColumn<bool>("changes");
    QTest::newRow("same") << " OHM"
                          << "OHM" << false;
    QTest::newRow("letter case only") << " Ohm"
                                      << "OHM" << false;
    QTest::newRow("another term") << " OHM"
                                  << "OHMS" << true;
    QTest::newRow("accented capitals") << " \u00e9t\u00e9"
                                       << "\u00c9T\u00c9" << false;
}

void TestItemChanges::revisionChangesTerm() {
    QFETCH(QString, stored);
    QFETCH(QString, term);
    QFETCH(bool, changes);
    QCOMPARE(RevisionChangesTerm(GlossaryItem{QStringLiteral("d."), stored, 0}, term), changes);
}

void TestItemChanges::changesOfTheItems() {
    QVector<GlossaryItem> items(1);
    items.push_back(GlossaryItem{QStringLiteral("old."), QStringLiteral(" OLD"), 3});
    QCOMPARE(ComposeItem(items, ItemDraft{QStringLiteral("NEW"), QStringLiteral("new. {OLD}")}), 2);
    QCOMPARE(items[2].term(), QStringLiteral(" NEW"));
    QCOMPARE(items[2].definition(), QStringLiteral("new. {OLD}"));
    ReviseItem(items, 1, ItemDraft{QStringLiteral("Older"), QStringLiteral("older.")});
    QCOMPARE(items[1].term(), QStringLiteral(" Older"));
    QCOMPARE(items[1].definition(), QStringLiteral("older."));
    DeleteItem(items, 1);
    QCOMPARE(items.size(), 2);
    QCOMPARE(items[1].term(), QStringLiteral(" NEW"));
    QCOMPARE(RowAfterDeleting(0), 0);
    QCOMPARE(RowAfterDeleting(5), 4);
    QVERIFY(!GlossaryIsFull(items));
    QVERIFY(GlossaryIsFull(QVector<GlossaryItem>(kMaxItems + 1)));
    QVERIFY(!GlossaryIsFull(QVector<GlossaryItem>(kMaxItems)));
}

QTEST_GUILESS_MAIN(TestItemChanges)
#include "tst_itemchanges.moc"
