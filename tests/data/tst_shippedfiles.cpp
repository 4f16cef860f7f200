// The files the program ships with: the default glossary must load cleanly, every
// cross-reference must reach the term it names, and the file must be exactly what the
// program's own alphabetized save would write; the help file must fit its viewer.
// A reference names its term in full (or without the acronym in parentheses) so that a term
// added later with the same beginning cannot take it over; years are kept out of the acronym
// list except where one marks the item's own landmark; accented names survive the decoder.

#include <QFile>
#include <QHash>
#include <QSet>
#include <QtTest>
#include <algorithm>

#include "core/fieldrules.h"
#include "core/loader.h"
#include "core/model.h"
#include "core/search.h"
#include "core/startup.h"
#include "core/text.h"
#include "core/writer.h"
#include "core/xref.h"
#include "support/testenv.h"

using namespace lexi;
using namespace lexitest;

namespace {
// The term as a reference may name it: in full, or without the parenthesised acronym at its end.
QString TermWithoutAcronym(const QString& term) {
    if (!term.endsWith(u')')) return term;
    const qsizetype open = term.lastIndexOf(QStringLiteral(" ("));
    return open > 0 ? term.left(open) : term;
}

bool IsYear(QStringView acronym) {
    const QString a = TrimSpaces(acronym);
    return a.size() == 4 && std::all_of(a.begin(), a.end(), [](QChar c) { return c.isDigit(); });
}

QByteArray ReadData(const QString& name) {
    QFile f(QStringLiteral(LEXI_DATA_DIR "/") + name);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}
}  // namespace

class TestShippedFiles : public QObject {
    Q_OBJECT
    QByteArray mBytes;
    QByteArray mText;  // the item lines, up to the Ctrl-Z

private Q_SLOTS:
    void initTestCase() {
        mBytes = ReadData(QStringLiteral("KORMATEX.TXT"));
        QVERIFY2(!mBytes.isEmpty(), "data/KORMATEX.TXT is missing");
        const qsizetype z = mBytes.indexOf(char(26));
        QVERIFY2(z > 0, "the glossary has no trailer");
        mText = mBytes.left(z);
    }

    void loadsEveryLineWithTheProgramsLoader() {
        ScriptedPlatform platform;
        FakeMainWindow window;
        ResetCore(&platform, &window);
        PrepareStart(QStringLiteral(LEXI_DATA_DIR), QString());
        LoadGlossary();
        platform.verifyDone();
        const int lines = int(mText.count("\r\n"));
        QVERIFY(mText.endsWith("\r\n"));
        QVERIFY2(!mText.contains('\n') || mText.count('\n') == lines, "a line ends without CR LF");
        // A malformed line stops the loader early; every line must have been taken.
        QCOMPARE(int(gItems.size()) - 1, lines);
        QVERIFY2(lines >= 600, qPrintable(QStringLiteral("only %1 items").arg(lines)));
        QVERIFY(!gGlossaryTruncated);

        QSet<QString> seen;
        for (int i = 1; i < gItems.size(); ++i) {
            const QString term = TrimSpaces(gItems[i].term());
            QVERIFY2(!term.isEmpty(), qPrintable(QStringLiteral("item %1 has no term").arg(i)));
            QVERIFY2(term == FoldUpper(term), qPrintable(term + QStringLiteral(" is not in capitals")));
            QVERIFY2(!seen.contains(FoldUpper(term)), qPrintable(term + QStringLiteral(" repeats")));
            seen.insert(FoldUpper(term));
            const QString def = gItems[i].definition();
            QVERIFY2(!def.isEmpty(), qPrintable(term + QStringLiteral(" has no definition")));
            const int refs = CountCrossReferences(def);
            QVERIFY2(refs <= 4, qPrintable(term + QStringLiteral(" has %1 cross-references").arg(refs)));
        }
        // The trailer a normal close leaves: byte 26, then the default preference bytes reversed.
        QCOMPARE(mBytes.mid(mText.size()), QByteArray("\x1A\0\0\0\0\0\x03\x14\xE5", 9));
        // Acronyms in parentheses make a rich acronym list.
        QVERIFY(Lists().listAcronym.count() > 400);
        QCOMPARE(gStats.terms, lines);
        qInfo("items %d, acronyms %d, cross-references %d", gStats.terms, gStats.acronyms, gStats.xRefs);
    }

    // The reference reaches, as the F-keys resolve it, a term that begins with its text.
    void everyCrossReferenceReachesTheTermItNames() {
        ScriptedPlatform platform;
        FakeMainWindow window;
        ResetCore(&platform, &window);
        PrepareStart(QStringLiteral(LEXI_DATA_DIR), QString());
        LoadGlossary();
        const SortedList& xref = Lists().listXRef;
        int withRefs = 0;
        for (int i = 1; i < gItems.size(); ++i) {
            const QString def = gItems[i].definition();
            const PreparedDefinition p = RemoveCrossReferences(def);
            if (!p.refs.isEmpty()) ++withRefs;
            // The stored form: the text, one space, then the references in single braces.
            if (!p.refs.isEmpty()) {
                QString tail;
                for (const QString& r : p.refs) tail += u'{' + r + u'}';
                QVERIFY2(def.endsWith(u' ' + tail), qPrintable(def));
            }
            for (const QString& ref : p.refs) {
                QVERIFY2(ref == FoldLower(TrimSpaces(ref)),
                         qPrintable(QStringLiteral("{%1} is not lower case").arg(ref)));
                ListSearchState scratch;
                const int row =
                    FindInList(kXRefList, scratch, FoldUpper(ref), int(ref.size()), xref.count() - 1);
                const QString reached = TrimSpaces(xref.text(row));
                QVERIFY2(
                    FoldUpper(reached).startsWith(FoldUpper(ref)),
                    qPrintable(QStringLiteral("{%1} in %2 reaches %3").arg(ref, gItems[i].term(), reached)));
                QVERIFY2(xref.itemData(row) != i,
                         qPrintable(QStringLiteral("%1 refers to itself").arg(gItems[i].term())));
            }
        }
        QVERIFY(withRefs * 2 > int(gItems.size()));
    }

    // The bisection resolves a reference to the first term that begins with it, so a reference
    // cut short of its term would move to any new term sorting before it with that beginning.
    void everyCrossReferenceNamesItsTermInFull() {
        ScriptedPlatform platform;
        FakeMainWindow window;
        ResetCore(&platform, &window);
        PrepareStart(QStringLiteral(LEXI_DATA_DIR), QString());
        LoadGlossary();
        const SortedList& xref = Lists().listXRef;
        for (int i = 1; i < gItems.size(); ++i)
            for (const QString& ref : RemoveCrossReferences(gItems[i].definition()).refs) {
                // No longer than an owner can type into the editor's reference box, so that every
                // shipped reference could have been written with the program itself.
                QVERIFY2(
                    ref.size() <= kXRefTypingLimit,
                    qPrintable(QStringLiteral("{%1} in %2 is too long to edit").arg(ref, gItems[i].term())));
                const QString wanted = FoldUpper(ref);
                ListSearchState scratch;
                const int row = FindInList(kXRefList, scratch, wanted, int(ref.size()), xref.count() - 1);
                const QString reached = FoldUpper(TrimSpaces(xref.text(row)));
                QVERIFY2(reached == wanted || TermWithoutAcronym(reached) == wanted,
                         qPrintable(QStringLiteral("{%1} in %2 does not name %3 in full")
                                        .arg(ref, gItems[i].term(), reached)));
            }
    }

    // A parenthesised year becomes an acronym row of its own; only an item's own landmark keeps
    // its year in parentheses, once, and years stay a small part of the acronym list.
    void yearsAreRareInTheAcronymList() {
        ScriptedPlatform platform;
        FakeMainWindow window;
        ResetCore(&platform, &window);
        PrepareStart(QStringLiteral(LEXI_DATA_DIR), QString());
        LoadGlossary();
        QHash<int, int> yearsPerItem;
        int years = 0, rows = 0;
        for (const QVector<AcronymRef>* list : {&gTermAcronyms, &gDefAcronyms})
            for (int k = 1; k < list->size(); ++k) {
                ++rows;
                if (!IsYear((*list)[k].text.toString())) continue;
                ++years;
                const int item = (*list)[k].item;
                QVERIFY2(++yearsPerItem[item] == 1,
                         qPrintable(gItems[item].term() +
                                    QStringLiteral(" has more than one year in parentheses")));
            }
        QVERIFY(rows > 0);
        QVERIFY2(years * 100 <= rows * 15,
                 qPrintable(QStringLiteral("%1 of %2 acronym rows are years").arg(years).arg(rows)));
    }

    // Names keep their accents: the file is Windows-1252, never UTF-8, and reads back byte for byte.
    void accentedNamesRoundTrip_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("Baudot") << QStringLiteral(u"\u00C9mile Baudot");
        QTest::newRow("Ylonen") << QStringLiteral(u"Tatu Yl\u00F6nen");
        QTest::newRow("GSM") << QStringLiteral(u"Groupe Sp\u00E9cial Mobile");
    }
    void accentedNamesRoundTrip() {
        QFETCH(QString, name);
        const ParsedGlossary parsed = ParseGlossary(mBytes);
        bool found = false;
        for (int i = 1; i < parsed.items.size() && !found; ++i)
            found = parsed.items[i].definition().contains(name);
        QVERIFY2(found, qPrintable(name + QStringLiteral(" is not in the glossary")));
        QVERIFY(mText.contains(EncodeCp1252(name)));
        QCOMPARE(EncodeCp1252(DecodeCp1252(mText)), mText);
        // Byte C3 (a capital A with tilde, in no name here) leads every UTF-8 sequence of the
        // accented Latin letters, so it marks a file saved in the wrong encoding.
        QVERIFY2(!mText.contains("\xC3"), "the glossary holds UTF-8");
    }

    void isExactlyWhatTheAlphabetizedSaveWrites() {
        const ParsedGlossary parsed = ParseGlossary(mBytes);
        for (int i = 2; i < parsed.items.size(); ++i)
            QVERIFY2(CollateCompare(TrimSpaces(parsed.items[i - 1].term()),
                                    TrimSpaces(parsed.items[i].term())) < 0,
                     qPrintable(parsed.items[i].term() + QStringLiteral(" is out of order")));
        const QByteArray saved = AlphabetizedGlossary(parsed.items, gDefaultPrefs);
        QCOMPARE(saved.left(saved.indexOf(char(26))), mText);
    }

    void helpFileFitsItsViewer() {
        const QByteArray help = ReadData(QStringLiteral("LEXIHELP.TXT"));
        QVERIFY(!help.isEmpty());
        QVERIFY(help.endsWith("\r\n"));
        const QList<QByteArray> lines = help.left(help.size() - 2).split('\n');
        int pageLines = 0;
        for (int n = 0; n < lines.size(); ++n) {
            QByteArray line = lines[n];
            QVERIFY2(line.endsWith('\r') || n == lines.size() - 1,
                     qPrintable(QStringLiteral("line %1 lacks CR LF").arg(n + 1)));
            if (line.endsWith('\r')) line.chop(1);
            QVERIFY2(line.size() <= 70,
                     qPrintable(QStringLiteral("line %1 has %2 characters").arg(n + 1).arg(line.size())));
            QVERIFY2(!line.contains('\t'), qPrintable(QStringLiteral("line %1 holds a tab").arg(n + 1)));
            pageLines = line.contains('\f') ? 0 : pageLines + 1;
            QVERIFY2(pageLines <= 57,
                     qPrintable(QStringLiteral("page ending at line %1 is too long").arg(n + 1)));
        }
    }

    void creditsFileIsShort() {
        const QByteArray credits = ReadData(QStringLiteral("AUTHCRED.TXT"));
        QVERIFY(!credits.isEmpty());
        QVERIFY(credits.size() < 1000);
    }
};

QTEST_GUILESS_MAIN(TestShippedFiles)
#include "tst_shippedfiles.moc"
