// The files the program ships with: the default glossary must load cleanly, every
// cross-reference must reach the term it names, and the file must be exactly what the
// program's own alphabetized save would write; the help file must fit its viewer.

#include <QFile>
#include <QSet>
#include <QtTest>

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
            const QString term = TrimSpaces(gItems[i].Term);
            QVERIFY2(!term.isEmpty(), qPrintable(QStringLiteral("item %1 has no term").arg(i)));
            QVERIFY2(term == FoldUpper(term), qPrintable(term + QStringLiteral(" is not in capitals")));
            QVERIFY2(!seen.contains(FoldUpper(term)), qPrintable(term + QStringLiteral(" repeats")));
            seen.insert(FoldUpper(term));
            const QString& def = gItems[i].Definition;
            QVERIFY2(!def.isEmpty(), qPrintable(term + QStringLiteral(" has no definition")));
            const int refs = CountCrossReferences(def);
            QVERIFY2(refs <= 4, qPrintable(term + QStringLiteral(" has %1 cross-references").arg(refs)));
        }
        // The trailer a normal close leaves: byte 26, then the default preference bytes reversed.
        QCOMPARE(mBytes.mid(mText.size()), QByteArray("\x1A\0\0\0\0\0\x03\x14\xE5", 9));
        // Acronyms in parentheses make a rich acronym list.
        QVERIFY(Lists().listAcronym.count() > 400);
        QCOMPARE(gStats.Terms, lines);
        qInfo("items %d, acronyms %d, cross-references %d", gStats.Terms, gStats.Acronyms, gStats.XRefs);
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
            const QString& def = gItems[i].Definition;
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
                    qPrintable(QStringLiteral("{%1} in %2 reaches %3").arg(ref, gItems[i].Term, reached)));
                QVERIFY2(xref.itemData(row) != i,
                         qPrintable(QStringLiteral("%1 refers to itself").arg(gItems[i].Term)));
            }
        }
        QVERIFY(withRefs * 2 > int(gItems.size()));
    }

    void isExactlyWhatTheAlphabetizedSaveWrites() {
        const ParsedGlossary parsed = ParseGlossary(mBytes);
        for (int i = 2; i < parsed.items.size(); ++i)
            QVERIFY2(
                CollateCompare(TrimSpaces(parsed.items[i - 1].Term), TrimSpaces(parsed.items[i].Term)) < 0,
                qPrintable(parsed.items[i].Term + QStringLiteral(" is out of order")));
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
