// The lists updated in place after an accepted revision, composition or deletion must be the
// lists a full rebuild makes from the same items, row for row: random edit sequences on small
// glossaries full of ties (equal terms in other letter cases, the same acronym in many items,
// twice in one item, in a term and in its own definition), under each way the preferences
// show the acronyms.

#include <QRandomGenerator>
#include <QTest>

#include "core/itemchanges.h"
#include "core/model.h"
#include "core/state.h"
#include "support/testenv.h"

using namespace lexi;

namespace {

struct Snapshot {
    QVector<std::pair<QString, int>> terms, acronyms, xrefs;
    QVector<std::pair<bool, int>> termRows;
    QVector<std::pair<QString, int>> termAcronyms, defAcronyms;
    QVector<int> itemRows;
    int statTerms = 0, statAcronyms = 0, statXRefs = 0;
    bool operator==(const Snapshot&) const = default;
};

QVector<std::pair<QString, int>> RowsOf(const SortedList& l) {
    QVector<std::pair<QString, int>> rows;
    for (int r = 0; r < l.count(); ++r) rows.push_back({l.text(r), l.itemData(r)});
    return rows;
}

QVector<std::pair<QString, int>> AcronymsOf(const QVector<AcronymRef>& list) {
    QVector<std::pair<QString, int>> out;
    for (const AcronymRef& a : list) out.push_back({a.text.toString(), a.item});
    return out;
}

Snapshot Take() {
    Snapshot s;
    s.terms = RowsOf(Lists().listTerms);
    s.acronyms = RowsOf(Lists().listAcronym);
    s.xrefs = RowsOf(Lists().listXRef);
    for (const RowInfo& r : gTermRows) s.termRows.push_back({r.marked, r.item});
    s.termAcronyms = AcronymsOf(gTermAcronyms);
    s.defAcronyms = AcronymsOf(gDefAcronyms);
    for (const GlossaryItem& i : gItems) s.itemRows.push_back(i.row);
    s.statTerms = gStats.terms;
    s.statAcronyms = gStats.acronyms;
    s.statXRefs = gStats.xRefs;
    return s;
}

QString FirstDifference(const Snapshot& a, const Snapshot& b) {
    auto rows = [](const char* name, const QVector<std::pair<QString, int>>& x,
                   const QVector<std::pair<QString, int>>& y) -> QString {
        for (qsizetype r = 0; r < qMax(x.size(), y.size()); ++r) {
            const QString l = r < x.size() ? QStringLiteral("%1=%2").arg(x[r].first).arg(x[r].second) : "-";
            const QString m = r < y.size() ? QStringLiteral("%1=%2").arg(y[r].first).arg(y[r].second) : "-";
            if (l != m)
                return QStringLiteral("%1 row %2: in place %3, rebuilt %4").arg(name).arg(r).arg(l, m);
        }
        return {};
    };
    for (const QString& d :
         {rows("listTerms", a.terms, b.terms), rows("listAcronym", a.acronyms, b.acronyms),
          rows("listXRef", a.xrefs, b.xrefs), rows("term acronyms", a.termAcronyms, b.termAcronyms),
          rows("definition acronyms", a.defAcronyms, b.defAcronyms)})
        if (!d.isEmpty()) return d;
    if (a.termRows != b.termRows) return QStringLiteral("gTermRows differ");
    if (a.itemRows != b.itemRows) return QStringLiteral("the items' rows differ");
    return QStringLiteral("the statistics differ: %1/%2/%3 against %4/%5/%6")
        .arg(a.statTerms)
        .arg(a.statAcronyms)
        .arg(a.statXRefs)
        .arg(b.statTerms)
        .arg(b.statAcronyms)
        .arg(b.statXRefs);
}

// Few words, so that terms and acronyms tie often.
QString RandomTerm(QRandomGenerator& g) {
    static const QStringList words = {"ALPHA", "Alpha", "BETA", "beta", "GAMMA", "ALPHA BETA", "DELTA"};
    static const QStringList tails = {"", "", " (AB)", " (ab)", " (GB)", " (X)"};
    return words[g.bounded(int(words.size()))] + tails[g.bounded(int(tails.size()))];
}

QString RandomDefinition(QRandomGenerator& g) {
    static const QStringList pieces = {"text",    "(AB)",   "(ab)",          "(GB)", "(X)", "(a long remark)",
                                       "{alpha}", "{beta}", "(AB) and (AB)", "more"};
    QStringList out;
    const int n = 1 + g.bounded(5);
    for (int k = 0; k < n; ++k) out << pieces[g.bounded(int(pieces.size()))];
    return out.join(u' ');
}

}  // namespace

class TestListUpdate : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { ResetState(); }
    void cleanup() { ResetState(); }
    void inPlaceEqualsRebuild_data();
    void inPlaceEqualsRebuild();
};

void TestListUpdate::inPlaceEqualsRebuild_data() {
    QTest::addColumn<int>("byte0");
    QTest::addColumn<quint32>("seed");
    // The default (term and definition acronyms listed apart), both melded into the terms,
    // each melded alone, acronyms from terms alone, and no acronyms at all.
    const std::pair<const char*, int> plans[] = {{"default", 229},
                                                 {"both melded", 1 | 2 | 4 | 16},
                                                 {"term acronyms melded", 1 | 2 | 4},
                                                 {"definition acronyms melded", 1 | 4 | 16},
                                                 {"term acronyms only", 1},
                                                 {"none", 0}};
    for (const auto& [name, byte0] : plans)
        for (quint32 seed : {1u, 2u, 3u}) QTest::addRow("%s, seed %u", name, seed) << byte0 << seed;
}

void TestListUpdate::inPlaceEqualsRebuild() {
    QFETCH(int, byte0);
    QFETCH(quint32, seed);
    QRandomGenerator g(seed);
    gPrefs[0][0] = std::uint8_t(byte0);
    gItems = QVector<GlossaryItem>(1);
    for (int i = 0; i < 25; ++i) gItems.push_back(GlossaryItem(RandomDefinition(g), u' ' + RandomTerm(g)));
    RebuildLists(OnRebuild::KeepEditor);

    for (int step = 0; step < 150; ++step) {
        const int n = int(gItems.size()) - 1;
        const int kind = n <= 2 ? 1 : int(g.bounded(3));
        const ItemDraft draft{RandomTerm(g), RandomDefinition(g)};
        QString what;
        if (kind == 0) {
            const int item = 1 + int(g.bounded(n));
            const GlossaryItem before = gItems[item];
            ReviseItem(gItems, item, draft);
            UpdateListsAfterChange(ItemChange::Revised, item, before);
            what = QStringLiteral("revising item %1").arg(item);
        } else if (kind == 1) {
            const int item = ComposeItem(gItems, draft);
            UpdateListsAfterChange(ItemChange::Composed, item, GlossaryItem());
            what = QStringLiteral("composing item %1").arg(item);
        } else {
            const int item = 1 + int(g.bounded(n));
            const GlossaryItem before = gItems[item];
            DeleteItem(gItems, item);
            UpdateListsAfterChange(ItemChange::Deleted, item, before);
            what = QStringLiteral("deleting item %1").arg(item);
        }
        const Snapshot inPlace = Take();
        RebuildLists(OnRebuild::KeepEditor);
        const Snapshot rebuilt = Take();
        QVERIFY2(
            inPlace == rebuilt,
            qPrintable(
                QStringLiteral("step %1, %2: %3").arg(step).arg(what, FirstDifference(inPlace, rebuilt))));
    }
}

QTEST_GUILESS_MAIN(TestListUpdate)
#include "tst_listupdate.moc"
