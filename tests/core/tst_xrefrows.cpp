// Cross-references resolved all at once (CrossReferenceRows, from the characters and from the
// glossary's own bytes) against each resolved alone as the display's F-keys resolve it
// (CrossReferenceRow): on glossaries full of terms that tie, begin one another or differ only in
// accents, case and blanks, and on lists of every size, where a reference that matches nothing
// ends wherever the display's bisection stops.

#include <QRandomGenerator>
#include <QtTest>

#include "core/collation.h"
#include "core/glossarytext.h"
#include "core/loader.h"
#include "core/model.h"
#include "core/state.h"
#include "core/xref.h"
#include "support/testenv.h"

using namespace lexi;
using namespace lexitest;

namespace {

// The glossary of these item lines, as a Windows-1252 or a UTF-8 data file, its lists filled
// as a load fills them.
void UseGlossary(const QStringList& lines, bool utf8) {
    QByteArray file;
    if (utf8) {
        file = "\xEF\xBB\xBF";
        for (const QString& l : lines) file += l.toUtf8() + "\r\n";
    } else {
        file = DataFile(lines);
    }
    gItems = ParseGlossary(file).items;
    SetGlossaryEncoding(utf8 ? TextEncoding::Utf8 : TextEncoding::Windows1252);
    ExtractAllAcronyms();
    FillLists(false);
}

// A reference's text as the glossary's file holds it (blanks at its ends kept).
QByteArray Encoded(const QString& raw) {
    const GlossaryText t = GlossaryText::fromText(raw, GlossaryEncoding());
    return (t.spaced() ? QByteArray(" ") : QByteArray()) + t.bytes().toByteArray();
}

// Every reference in the items' definitions, then the extra ones.
QStringList ReferencesOf(const QStringList& extra) {
    QStringList raws;
    for (int i = 1; i < gItems.size(); ++i) raws << RemoveCrossReferences(gItems[i].definition()).refs;
    return raws << extra;
}

// The rows of the batch, from the characters and from the bytes, against those of each alone.
void CompareWithEachAlone(const QStringList& raws) {
    QList<QByteArray> bytes;
    for (const QString& r : raws) bytes << Encoded(r);
    const QVector<QByteArrayView> views(bytes.begin(), bytes.end());
    const QVector<int> fromText = CrossReferenceRows(raws);
    const QVector<int> fromBytes = CrossReferenceRows(views);
    QCOMPARE(fromText.size(), raws.size());
    QCOMPARE(fromBytes.size(), raws.size());
    for (qsizetype k = 0; k < raws.size(); ++k) {
        const int alone = CrossReferenceRow(raws[k]);
        if (fromText[k] != alone || fromBytes[k] != alone)
            QFAIL(qPrintable(QStringLiteral("{%1}: row %2 alone, %3 from the text, %4 from the bytes")
                                 .arg(raws[k])
                                 .arg(alone)
                                 .arg(fromText[k])
                                 .arg(fromBytes[k])));
    }
}

}  // namespace

class TestXRefRows : public QObject {
    Q_OBJECT
    ScriptedPlatform mPlatform;

private Q_SLOTS:
    void init() { ResetCore(&mPlatform); }

    void glossaries_data() {
        QTest::addColumn<QStringList>("glossary");
        QTest::addColumn<QStringList>("references");  // besides those the items hold
        QTest::addColumn<bool>("utf8");
        const QStringList ties{
            QStringLiteral("RESUME - A summary. {résumé} {Resume} { resume } {RÉSUMÉ}"),
            QStringLiteral("Résumé - The same, with accents. {resume}"),
            QStringLiteral("resume - Again, small. {res} {résumés}"),
            QStringLiteral("RESUMED - Begun again. {resumed} {resume d}"),
            QStringLiteral("RES - A thing. {re} {r} {RES} {res }"),
            QStringLiteral("RESUME - A second item of that term. {own}"),
            QStringLiteral("ÉCLAIR - A cake. {eclair} {Éclair} {ecl} {eclairs}"),
            QStringLiteral("ECLAT - Brilliance. {éclat} {ecla}"),
        };
        const QStringList around{
            QStringLiteral("a"),          QStringLiteral("zzz"),   QStringLiteral("  "),
            QStringLiteral(" re sume"),   QStringLiteral("résu"),  QStringLiteral("resumf"),
            QStringLiteral("RESUMEZ"),    QStringLiteral("d"),     QStringLiteral("é"),
            QStringLiteral("  ECLAIR  "), QStringLiteral("Œuvre"), QStringLiteral("€uro")};
        for (const bool utf8 : {false, true}) {
            const char* const suffix = utf8 ? ", UTF-8" : ", Windows-1252";
            QTest::newRow(qPrintable(QStringLiteral("ties, prefixes, accents, case and blanks") + suffix))
                << ties << around << utf8;
            QTest::newRow(qPrintable(QStringLiteral("references that land on no term") + suffix))
                << QStringList{QStringLiteral("MIDDLE - {aaa} {mid} {middles} {zz} {b}"),
                               QStringLiteral("BEGIN - {begin} {beg} {begun}"), QStringLiteral("END - {en}")}
                << QStringList{QStringLiteral("0"), QStringLiteral("~"), QStringLiteral("MIDDLE "),
                               QStringLiteral("endless")}
                << utf8;
            QTest::newRow(qPrintable(QStringLiteral("signs, digits and letters beyond the table") + suffix))
                << QStringList{QStringLiteral("1990S - {1990} {19} {1990s}"),
                               QStringLiteral("C++ - {c+} {C++} {c} {c#}"), QStringLiteral("C - {c}"),
                               QStringLiteral("STRASSE - {straße} {STRAßE} {strasse}"),
                               QStringLiteral("ŒUVRE - {oeuvre} {œuvre} {Œ}")}
                << QStringList{QStringLiteral("ß"), QStringLiteral("ss"), QStringLiteral("-"),
                               QStringLiteral("(c)")}
                << utf8;
        }
        QTest::newRow("characters Windows-1252 lacks, UTF-8")
            << QStringList{QStringLiteral("ΑΛΦΑ - Greek. {άλφα} {αλ} {Ωμέγα}"), QStringLiteral("ΩΜΕΓΑ - {ω}"),
                           QStringLiteral("ДОМ - {дом} {до}"), QStringLiteral("𝔸LEPH - {𝔸} {aleph}")}
            << QStringList{QStringLiteral("ω "), QStringLiteral("я"), QStringLiteral("😀")} << true;
        QTest::newRow("an empty glossary")
            << QStringList{} << QStringList{QStringLiteral("anything"), QStringLiteral(" ")} << false;
    }

    void glossaries() {
        QFETCH(QStringList, glossary);
        QFETCH(QStringList, references);
        QFETCH(bool, utf8);
        UseGlossary(glossary, utf8);
        CompareWithEachAlone(ReferencesOf(references));
    }

    // The heads the all-terms list keeps of its rows settle a comparison with a key only where
    // the key's and the row's first sixteen bytes do: every row against keys of every length
    // around the heads' eight and sixteen bytes (cut from the terms themselves, so that many
    // begin a row or equal one), whole or as a prefix, must compare as the texts compare.
    void headsCompareAsTheTexts_data() {
        QTest::addColumn<bool>("utf8");
        QTest::newRow("Windows-1252") << false;
        QTest::newRow("UTF-8") << true;
    }

    void headsCompareAsTheTexts() {
        QFETCH(bool, utf8);
        const QStringList terms{QStringLiteral("ABCDEFG"),
                                QStringLiteral("ABCDEFGH"),
                                QStringLiteral("ABCDEFGHI"),
                                QStringLiteral("ABCDEFGHIJKLMNO"),
                                QStringLiteral("ABCDEFGHIJKLMNOP"),
                                QStringLiteral("ABCDEFGHIJKLMNOPQ"),
                                QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWX"),
                                QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWY"),
                                QStringLiteral("ABCDEFGH JKLMNOP"),
                                QStringLiteral("ÉCOLE NORMALE SUPÉRIEURE"),
                                QStringLiteral("ECOLE NORMALE SUPERIEUR"),
                                QStringLiteral("STRAßE UND STRASSEN"),
                                QStringLiteral("ÆSTHETICS AND ÆONS OF"),
                                QStringLiteral("A"),
                                QStringLiteral("B")};
        QStringList lines;
        for (const QString& t : terms) lines << t + QStringLiteral(" - Item.");
        UseGlossary(lines, utf8);
        const SortedList& list = Lists().listXRef;
        QVERIFY(list.keyHeads());
        QList<CollationKey> keys{CollationKey()};
        for (const QString& t : terms) {
            CollationKey whole;
            AppendPrimaryKey(t, whole);
            for (qsizetype n = 1; n <= whole.size(); ++n) {
                CollationKey cut(whole.begin(), whole.begin() + n);
                keys << cut;
                // One byte more or less at the end: keys that fall between the rows.
                cut.back() = std::uint8_t(cut.back() + 1);
                keys << cut;
                cut.back() = std::uint8_t(cut.back() - 2);
                if (cut.back() != 0) keys << cut;
            }
        }
        SortedList::PrefixKey prefix;
        for (const CollationKey& key : keys) {
            prefix.set(key.data(), key.size());
            for (int row = 0; row < list.count(); ++row)
                for (const bool exact : {false, true}) {
                    const int byText = ComparePrimaryPrefix(list.entryText(row), key, exact);
                    const int byHeads = list.comparePrefix(row, prefix, exact);
                    if ((byText > 0) - (byText < 0) != (byHeads > 0) - (byHeads < 0))
                        QFAIL(qPrintable(QStringLiteral("row %1 (%2) against a key of %3 bytes%4: %5 by the "
                                                        "text, %6 by the heads")
                                             .arg(row)
                                             .arg(list.text(row))
                                             .arg(key.size())
                                             .arg(exact ? QStringLiteral(", whole") : QString())
                                             .arg(byText)
                                             .arg(byHeads)));
                }
        }
    }

    // Lists of every size up to a few hundred, terms and references of a few letters that tie,
    // begin one another and fall between the terms: wherever a reference that matches nothing
    // falls, it lands on the row the display's bisection stops at.
    // A batch of many thousand references is resolved in parts.
    void listsOfEverySize_data() {
        QTest::addColumn<int>("terms");
        QTest::addColumn<int>("references");
        QTest::addColumn<bool>("utf8");
        QTest::addColumn<int>("longest");  // letters in a term
        for (const int n : {1, 2, 3, 4, 5, 8, 13, 31, 64, 100, 257})
            for (const bool utf8 : {false, true})
                QTest::newRow(qPrintable(QStringLiteral("%1 terms%2").arg(n).arg(utf8 ? ", UTF-8" : "")))
                    << n << 400 << utf8 << 4;
        QTest::newRow("2000 terms, 20000 references") << 2000 << 20000 << false << 4;
        QTest::newRow("2000 terms, 20000 references, UTF-8") << 2000 << 20000 << true << 4;
        // Terms that share far more than the sixteen bytes of a key the list keeps of each row.
        QTest::newRow("terms of up to 24 letters") << 300 << 3000 << false << 24;
        QTest::newRow("terms of up to 24 letters, UTF-8") << 300 << 3000 << true << 24;
    }

    void listsOfEverySize() {
        QFETCH(int, terms);
        QFETCH(int, references);
        QFETCH(bool, utf8);
        QFETCH(int, longest);
        static const QString kLetters[] = {QStringLiteral("b"), QStringLiteral("B"), QStringLiteral("d"),
                                           QStringLiteral("é"), QStringLiteral("E"), QStringLiteral(" ")};
        QRandomGenerator random(quint32(terms * 2 + utf8));
        auto word = [&random](int most) {
            QString w;
            const int n = 1 + int(random.bounded(most));
            for (int i = 0; i < n; ++i) w += kLetters[random.bounded(6)];
            return w;
        };
        QStringList lines;
        for (int i = 0; i < terms; ++i) {
            QString term = word(longest).trimmed();
            if (term.isEmpty()) term = QStringLiteral("b");
            lines << term.toUpper() + QStringLiteral(" - Item.");
        }
        UseGlossary(lines, utf8);
        QStringList raws;
        for (const QString& a : {QStringLiteral("a"), QStringLiteral("c"), QStringLiteral("f")}) raws << a;
        for (int i = 0; i < references; ++i) raws << word(longest + 1);
        CompareWithEachAlone(raws);
    }
};

QTEST_GUILESS_MAIN(TestXRefRows)
#include "tst_xrefrows.moc"
