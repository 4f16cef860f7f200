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
#include "support/listsnapshot.h"
#include "support/testenv.h"

using namespace lexi;
using namespace lexitest;

namespace {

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
        const ListSnapshot inPlace = TakeListSnapshot();
        RebuildLists(OnRebuild::KeepEditor);
        const ListSnapshot rebuilt = TakeListSnapshot();
        QVERIFY2(
            inPlace == rebuilt,
            qPrintable(
                QStringLiteral("step %1, %2: %3").arg(step).arg(what, FirstDifference(inPlace, rebuilt))));
    }
}

QTEST_GUILESS_MAIN(TestListUpdate)
#include "tst_listupdate.moc"
