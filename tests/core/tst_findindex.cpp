// Finding items by the words of their terms and definitions: words, beginnings of words, case
// and accents, the braces' text, the order of the results, the cap on the rows listed, the
// count's text, the excerpt and the highlighted places.

#include <QtTest>

#include "core/findindex.h"
#include "core/loader.h"
#include "core/model.h"
#include "core/text.h"
#include "support/testenv.h"

using namespace lexi;
using namespace lexitest;

// The tests work on the program's global item list. init() loads find.txt before each test or row,
// and a test that needs other items calls load() again, which replaces them.
class TestFindIndex : public QObject {
    Q_OBJECT

    // The fixture's items, loaded into the lists as the program loads them.
    void load(const QByteArray& bytes) {
        // Clearing comes first so that nothing of the fixture loaded by init() remains when a test
        // loads its own. Both sets of preferences get the defaults, so the results do not depend
        // on saved settings.
        ResetState();
        gPrefs[0] = gDefaultPrefs;
        gPrefs[1] = gDefaultPrefs;
        gItems = ParseGlossary(bytes).items;
        ExtractAllAcronyms();
        FillLists(false);
    }
    // Builds a new index at each call, so it reflects whatever load() put into gItems last. The
    // results are positions in gItems, in ranked order; terms may carry leading spaces, which are
    // trimmed for the comparison.
    QStringList found(const QString& typed, int limit = 500) {
        const FindIndex index(SnapshotItems(gItems));
        const FindResults r = index.search(FindWords(typed), gItems, limit);
        QStringList terms;
        for (int item : r.items) terms.push_back(LTrimSpaces(gItems[item].term()));
        return terms;
    }

private Q_SLOTS:
    void init() { load(Fixture(QStringLiteral("find.txt"))); }

    void findsItemsHoldingEveryWord_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("terms");
        QTest::newRow("a whole word") << "letter" << QStringList{"ALPHA"};
        // Each typed word may match the beginning of a different word: "rat" matches RATE. The
        // next row shows that "ate", which also occurs in RATE, is not found, because it does not
        // start the word.
        QTest::newRow("beginnings of two words") << "bit rat" << QStringList{"BIT RATE", "CHANNEL", "RÉSEAU"};
        QTest::newRow("not inside a word") << "ate" << QStringList{};
        QTest::newRow("every word must be there") << "bit signals" << QStringList{"CHANNEL"};
        QTest::newRow("accents aside") << "reseau" << QStringList{"RÉSEAU"};
        QTest::newRow("accents typed, none written") << "nétwork" << QStringList{"RÉSEAU"};
        QTest::newRow("case aside") << "FrEnCh" << QStringList{"RÉSEAU"};
        QTest::newRow("braces' text searched") << "alph" << QStringList{"ALPHA", "DELTA"};
        // Typed text is split like the items' text, so the semicolon yields two words, and both
        // must be found.
        QTest::newRow("punctuation separates") << "network;see" << QStringList{"RÉSEAU"};
        // Without a word to look for the answer is no item, not all of them.
        QTest::newRow("nothing typed but spaces") << "   " << QStringList{};
        QTest::newRow("no such word") << "zebra" << QStringList{};
    }
    void findsItemsHoldingEveryWord() {
        QFETCH(QString, typed);
        QFETCH(QStringList, terms);
        QCOMPARE(found(typed), terms);
    }

    // The term holding every word first, then the most occurrences, then the terms' order.
    void ordersTermFirstThenOccurrencesThenAlphabet() {
        // The lines are out of alphabetical order on purpose. SIGNAL and ZULU SIGNAL hold the word
        // in the term, with one occurrence each, so the alphabet decides between them. ALPHA
        // follows with two occurrences in its definition, then BRAVO and CHARLIE with one each.
        load(DataFile({"ZULU SIGNAL - Nothing.", "BRAVO - signal.", "ALPHA - A signal and a signal.",
                       "CHARLIE - signal.", "SIGNAL - Nothing."}));
        QCOMPARE(found(QStringLiteral("sig")),
                 (QStringList{"SIGNAL", "ZULU SIGNAL", "ALPHA", "BRAVO", "CHARLIE"}));
        QCOMPARE(found(QStringLiteral("signal")), found(QStringLiteral("SIGNAL")));
    }

    void listsAtMostTheLimitOfTheBest() {
        // The numbers are padded to four digits so that alphabetical order is also numeric order.
        // Each seventh item, from 0 to 1232, holds the word twice: 1232 / 7 + 1 = 177 items.
        QStringList lines;
        for (int i = 0; i < 1234; ++i)
            lines.push_back(QStringLiteral("TERM %1 - A word%2")
                                .arg(i, 4, 10, QChar(u'0'))
                                .arg(i % 7 == 0 ? " word" : ""));
        load(DataFile(lines));
        const FindIndex index(SnapshotItems(gItems));
        const FindResults r = index.search(FindWords(u"word"), gItems, 500);
        // total counts all matches, also those beyond the limit; only the list of items is cut at
        // 500.
        QCOMPARE(r.total, 1234);
        QCOMPARE(int(r.items.size()), 500);
        // The 177 items with two occurrences come first, in the terms' order.
        QCOMPARE(LTrimSpaces(gItems[r.items[0]].term()), QStringLiteral("TERM 0000"));
        // Position 176 is the last item with two occurrences, and position 177 the first with one.
        // TERM 0000 has two and is already listed, so the single ones begin with TERM 0001.
        QCOMPARE(LTrimSpaces(gItems[r.items[176]].term()), QStringLiteral("TERM 1232"));
        QCOMPARE(LTrimSpaces(gItems[r.items[177]].term()), QStringLiteral("TERM 0001"));
        QCOMPARE(FoundCountText(r), QStringLiteral("first 500 of 1,234 shown"));
    }

    // A glossary large enough to be read in two halves: long lists, counts, words held in the
    // terms, lists that cross from one half to the other after a long gap, long words. The
    // results are those the items' construction gives.
    void largeGlossaryFindsWhatItsItemsHold_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QVector<int>>("items");
        // Must equal the n in largeGlossaryFindsWhatItsItemsHold(), and holds() must describe the
        // lines built there. A change to one side without the other makes the expected lists
        // wrong.
        constexpr int n = 9000;
        // What item i holds of each word: (occurrences in the definition, in its term).
        auto holds = [](int i, const QString& w) -> std::pair<int, bool> {
            // For item 12 this gives 12 % 5 + 1 = 3 occurrences in the definition, and as 12 is
            // divisible by 6 the term holds the word too.
            if (w == u"alpha") return {i % 2 == 0 ? i % 5 + 1 : 0, i % 6 == 0};
            if (w == u"beta") return {i % 3 == 0 ? 1 : 0, false};
            if (w == u"rare") return {i % 1500 == 0 ? 2 : 0, false};
            if (w == u"early") return {i <= 40 ? 1 : 0, false};
            // With n = 9000 these are items 8961 to 9000, 40 items like those of "early" at the
            // other end.
            if (w == u"late") return {i > n - 40 ? 1 : 0, false};
            if (w == u"superconductivityfrequencymodulation") return {i % 700 == 0 ? 1 : 0, false};
            return {0, false};
        };
        // Works out the expected list by going through every item, without an index. typed may
        // hold just beginnings, so words names the full words they stand for: "alph bet" goes with
        // alpha and beta.
        auto expect = [&](const char* row, const QString& typed, const QStringList& words) {
            struct Rank {
                bool term;
                int occurrences;
                int item;
            };
            std::vector<Rank> ranks;
            for (int i = 1; i <= n; ++i) {
                // term starts as true and is combined with each word, so an item counts as a term
                // match only if its term holds every word. "beta" is in no term, so "alph bet" is
                // ordered by occurrences alone.
                Rank r{true, 0, i};
                bool all = true;
                for (const QString& w : words) {
                    const auto [count, inTerm] = holds(i, w);
                    all = all && (count > 0 || inTerm);
                    r.term = r.term && inTerm;
                    // A word in the term counts as one more occurrence: item 12 has 3 + 1 = 4 for
                    // "alpha".
                    r.occurrences += count + (inTerm ? 1 : 0);
                }
                if (all) ranks.push_back(r);
            }
            // Ranks were added by rising item number, and the stable sort keeps that order among
            // equals. This matches the terms' order, because the numbers in the terms are padded.
            std::stable_sort(ranks.begin(), ranks.end(), [](const Rank& a, const Rank& b) {
                return a.term != b.term ? a.term : a.occurrences > b.occurrences;
            });
            QVector<int> items;
            for (const Rank& r : ranks) items.push_back(r.item);
            QTest::newRow(row) << typed << items;
        };
        expect("a long list with counts and terms", "alpha", {"alpha"});
        expect("two long lists", "alph bet", {"alpha", "beta"});
        expect("across the halves after long gaps", "rare", {"rare"});
        expect("the first half only", "early", {"early"});
        expect("the second half only", "late", {"late"});
        expect("a long word by its beginning", "superconductivityfreq",
               {"superconductivityfrequencymodulation"});
        // Multiples of 700 meet the even numbers at multiples of 1400, so 1400 to 8400: six items
        // out of a long list and a short one.
        expect("a long word and a list", "superconductivity alpha",
               {"superconductivityfrequencymodulation", "alpha"});
    }
    void largeGlossaryFindsWhatItsItemsHold() {
        QFETCH(QString, typed);
        QFETCH(QVector<int>, items);
        constexpr int n = 9000;
        QStringList lines;
        for (int i = 1; i <= n; ++i) {
            // Five padded digits keep alphabetical and numeric order the same, so line i becomes
            // item i. The capitals in ALPHA and Beta and the commas and full stops make the index
            // fold case and split at punctuation here too.
            QString line =
                QStringLiteral("ITEM %1%2 - Text").arg(i, 5, 10, QChar(u'0')).arg(i % 6 == 0 ? " ALPHA" : "");
            if (i % 2 == 0) line += QStringLiteral(" alpha,").repeated(i % 5 + 1);
            if (i % 3 == 0) line += QStringLiteral(" Beta.");
            if (i % 1500 == 0) line += QStringLiteral(" rare rare");
            if (i <= 40) line += QStringLiteral(" early");
            if (i > n - 40) line += QStringLiteral(" late");
            if (i % 700 == 0) line += QStringLiteral(" superconductivityfrequencymodulation");
            lines.push_back(line);
        }
        load(DataFile(lines));
        const FindIndex index(SnapshotItems(gItems));
        // A limit of -1 lists every match, which lets the whole order be compared and not just its
        // beginning.
        const FindResults r = index.search(FindWords(typed), gItems, -1);
        QCOMPARE(r.total, int(items.size()));
        QCOMPARE(QVector<int>(r.items.begin(), r.items.end()), items);
    }

    void countText_data() {
        QTest::addColumn<int>("shown");
        QTest::addColumn<int>("total");
        QTest::addColumn<QString>("text");
        QTest::newRow("none") << 0 << 0 << "0 items";
        QTest::newRow("one") << 1 << 1 << "1 item";
        QTest::newRow("some") << 37 << 37 << "37 items";
        QTest::newRow("all listed") << 500 << 500 << "500 items";
        QTest::newRow("more than listed") << 500 << 501 << "first 500 of 501 shown";
    }
    void countText() {
        QFETCH(int, shown);
        QFETCH(int, total);
        QFETCH(QString, text);
        FindResults r;
        // The words tell a search that found nothing ("0 items") from no search at all, for which
        // the last check expects an empty text.
        r.words = QStringList{QStringLiteral("w")};
        // The text depends on the number of items listed and not on which they are, so the same
        // item repeated is enough.
        r.items.assign(std::size_t(shown), 1);
        r.total = total;
        QCOMPARE(FoundCountText(r), text);
        QCOMPARE(FoundCountText(FindResults{}), QString());
    }

    void excerptAroundTheFirstHit_data() {
        QTest::addColumn<QString>("definition");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("excerpt");
        const QString longText = QStringLiteral(
            "one two three four five six seven eight nine ten eleven twelve thirteen fourteen fifteen "
            "sixteen seventeen eighteen nineteen twenty");
        QTest::newRow("short, whole") << "A short one."
                                      << "short"
                                      << "A short one.";
        QTest::newRow("hit at the start") << longText << "one"
                                          << "one two three four five six seven eight nine ten eleven...";
        QTest::newRow("hit in the middle")
            << longText << "fourteen"
            << "...twelve thirteen fourteen fifteen sixteen seventeen eighteen...";
        // The definition does not hold the word, so the excerpt shows its beginning, just as for a
        // hit on the first word.
        QTest::newRow("hit only in the term") << longText << "term"
                                              << "one two three four five six seven eight nine ten eleven...";
    }
    void excerptAroundTheFirstHit() {
        QFETCH(QString, definition);
        QFETCH(QString, typed);
        QFETCH(QString, excerpt);
        // The constructor takes the definition first and the term second.
        const GlossaryItem item(definition, QStringLiteral(" TERM"));
        QCOMPARE(FindExcerpt(item, FindWords(typed)), excerpt);
    }

    // A UTF-8 glossary is read as UTF-8 and folded by the same rules: Greek, Cyrillic, Polish
    // and Czech without case or accents, Chinese, and a letter beyond the Basic Multilingual
    // Plane as one letter; an emoji is no letter and separates words.
    void findsInUtf8Glossary_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("terms");
        QTest::newRow("Greek, accents and case aside") << "αλφ" << QStringList{"ΆΛΦΑ", "ΑΒΓ"};
        QTest::newRow("Greek, as written") << "Άλφα" << QStringList{"ΆΛΦΑ", "ΑΒΓ"};
        QTest::newRow("Cyrillic, Ё as Е") << "ежи" << QStringList{"ЁЖИК"};
        QTest::newRow("Cyrillic definition") << "ХИМИЧ" << QStringList{"ЙОД"};
        QTest::newRow("Polish") << "łódź" << QStringList{"ŁÓDŹ"};
        QTest::newRow("Czech without accents") << "ceska reka" << QStringList{"ŘEKA"};
        QTest::newRow("accented Latin") << "patis" << QStringList{"ÉCLAIR"};
        // Chinese is written without spaces, so a run of characters counts as one word and can be
        // found just by its beginning. The next row looks for characters that come later in a run
        // and finds nothing.
        QTest::newRow("Chinese beginning of a run") << "中国" << QStringList{"中文"};
        QTest::newRow("Chinese not inside a run") << "语言" << QStringList{};
        QTest::newRow("a letter beyond the BMP")
            << QString::fromUtf8("\xF0\xA0\x80\x80") << QStringList{"😀 SMILE"};
        QTest::newRow("an emoji beside words") << "😀emoji" << QStringList{"😀 SMILE"};
        QTest::newRow("an emoji alone is no word") << "😀" << QStringList{};
        QTest::newRow("a Greek letter no text holds") << "ω" << QStringList{};
    }
    void findsInUtf8Glossary() {
        QFETCH(QString, typed);
        QFETCH(QStringList, terms);
        load(Fixture(QStringLiteral("utf8.txt")));
        QCOMPARE(found(typed), terms);
    }

    // The excerpt of a UTF-8 definition is cut between characters and decoded as UTF-8.
    void utf8ExcerptKeepsWholeCharacters() {
        load(Fixture(QStringLiteral("utf8.txt")));
        // Set before the item is made, since the item's text is to be held as UTF-8; the check of
        // utf8() makes sure the rest of the test really works on such text.
        SetGlossaryEncoding(TextEncoding::Utf8);
        const QString definition = QStringLiteral(
            "ёжик ёжик ёжик ёжик 😀😀😀😀 ёжик ёжик ёжик 𠀀𠀀𠀀 ёжик ёжик αλφάβητο ёжик ёжик ёжик ёжик ёжик");
        const GlossaryItem item(definition, QStringLiteral(" TERM"));
        QVERIFY(item.definitionText().utf8());
        // Changing the width by one moves the cut through letters of two bytes and characters of
        // four, so a cut made at a byte position would split one of them at some width. The
        // replacement character U+FFFD would show it.
        for (int width : {9, 10, 11, 12, 13, 25}) {
            QString excerpt = FindExcerpt(item, FindWords(u"αλφ"), width);
            QVERIFY2(!excerpt.contains(QChar(0xFFFD)), qPrintable(excerpt));
            QVERIFY2(excerpt.contains(QStringLiteral("αλφάβητο")), qPrintable(excerpt));
            // Without the dots, what is left must be one unbroken piece of the definition, which
            // catches characters lost or changed at the cuts.
            excerpt.remove(QStringLiteral("..."));
            QVERIFY2(definition.contains(excerpt), qPrintable(excerpt));
        }
    }

    void hitsCoverTheMatchedBeginnings() {
        const QString text = QStringLiteral("Le RÉSEAU, les réseaux {bit rates}");
        // A hit covers as much as was typed, not the whole word: "réseau" out of "réseaux" and
        // "rat" out of "rates". Hits come in the order of the text, with accents and case as
        // written there.
        const QVector<WordHit> hits = FindWordHits(text, FindWords(u"reseau rat"));
        QStringList marked;
        for (const WordHit& h : hits) marked.push_back(text.mid(h.start, h.length));
        QCOMPARE(marked, (QStringList{"RÉSEAU", "réseau", "rat"}));
        // Positions count UTF-16 units, in which the emoji and 𠀀 take two each. Counting
        // characters instead would shift every mark after the first emoji.
        const QString wide = QStringLiteral("😀 𠀀𠀀x ΆΛΦΑ 😀ёжик");
        marked.clear();
        for (const WordHit& h : FindWordHits(wide, FindWords(QStringLiteral("𠀀 αλ ежи"))))
            marked.push_back(wide.mid(h.start, h.length));
        QCOMPARE(marked, (QStringList{"𠀀", "ΆΛ", "ёжи"}));
    }

    void foldsLikeTheText() {
        // Folding can change the length, as ß becomes two letters, while œ stays a letter of its
        // own and is not split into "oe".
        QCOMPARE(FoldForFind(u"Straße ÉTÉ Œuvre"), QStringLiteral("strasse ete œuvre"));
        QCOMPARE(FindWords(u"  Bit-Rate, {x}"), (QStringList{"bit", "rate", "x"}));
    }

    // Built on its own thread from a snapshot: the items may change afterwards.
    void backgroundIndexReadsTheSnapshot() {
        BackgroundFindIndex background(SnapshotItems(gItems));
        gItems[1].setDefinition(u"Changed.");
        // Item 1 was changed after the snapshot was taken, and the search still has to find its
        // one match in the text as it was then. After index() has returned, ready() must hold.
        const FindResults r = background.index().search(FindWords(u"second"), gItems, 500);
        QCOMPARE(r.total, 1);
        QVERIFY(background.ready());
    }
};

// The index needs no window, so a main() without a GUI application is enough.
QTEST_GUILESS_MAIN(TestFindIndex)
#include "tst_findindex.moc"
