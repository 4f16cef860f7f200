// Help files: how a help file of any origin reads into the help box (line ends, Ctrl-Z, tabs,
// control characters, form feeds, Windows-1252, the size limit, names that are not files) and
// how it is laid out on printed pages (margin, centred title, page footers at form-feed lines).

#include <QTest>

#include "core/helpfile.h"
#include "core/state.h"
#include "support/fakeprinter.h"
#include "support/testenv.h"

using namespace lexi;
using namespace lexitest;

namespace {

// The upper case matters: notFound asks for "help.txt" and "SUB/HELP.TXT" beside this name and
// expects neither to be found.
const QString kHelp = QStringLiteral("HELP.TXT");

// The text collected for the help box: every line preceded by CR LF.
QString Collected(const QStringList& lines) {
    // An empty list gives an empty text, which is what the rows for an empty file expect. {"one",
    // "two"} gives CR LF one CR LF two, with no line end after the last line.
    QString s;
    for (const QString& l : lines) s += QStringLiteral("\r\n") + l;
    return s;
}

// Columns count from 1, so At(5, "x") puts four spaces before the x and At(38, "- 1 -") puts 37.
QString At(int column, const QString& text) { return QString(column - 1, u' ') + text; }

// FirstHead holds the 24 spaces for this length as a fixed number, so a title of another length
// needs that number changed too.
const QString kTitle = QStringLiteral("TELECOMMUNICATIONS GLOSSARY (Help)");  // 34 characters

// The top of a page: three empty lines.
QStringList Margin() { return {QString(), QString(), QString()}; }

// The first page's head: the margin, the title after 41 - 34 \ 2 = 24 spaces, an empty line.
QStringList FirstHead() {
    // The head comes to five lines: three of margin, the title and an empty one. Callers add this
    // 5 to their own text lines when they call PageEnd.
    QStringList h = Margin();
    h << QString(24, u' ') + kTitle << QString();
    return h;
}

// The end of a page at a form-feed line, given the lines printed on it so far: an empty line,
// empty lines while the count is at most 57, the page number at column 38.
QStringList PageEnd(int printedSoFar, int page) {
    QStringList e{QString()};
    for (int i = printedSoFar + 1; i <= 57; ++i) e << QString();
    e << At(38, QStringLiteral("- %1 -").arg(page));
    return e;
}

// Text starts in column 5, but an empty line stays wholly empty: four spaces printed on it would
// make the comparison fail.
QStringList TextLines(const QStringList& lines) {
    QStringList out;
    for (const QString& l : lines) out << (l.isEmpty() ? QString() : At(5, l));
    return out;
}

// Numbering makes the lines differ, so a line lost, repeated or out of order shows up in the
// comparison.
QStringList Numbered(int n) {
    QStringList lines;
    for (int i = 1; i <= n; ++i) lines << QStringLiteral("line %1").arg(i);
    return lines;
}

// The last line gets its CR LF too. toLatin1 is enough here because the lines passed in are plain
// ASCII and a form feed.
QByteArray Bytes(const QStringList& lines) {
    QByteArray b;
    for (const QString& l : lines) b += l.toLatin1() + "\r\n";
    return b;
}

}  // namespace

// Qt Test runs init before and cleanup after each data row, so a row starts with its own CoreEnv
// and no help file left from the row before. The tests write bytes into that environment's
// directory, then read them with ReadHelpForDisplay or print them on a FakePrintService and
// compare whole texts or pages. The helper print stands outside the slots, so it is not run as a
// test.
class TestHelpFile : public QObject {
    Q_OBJECT

    std::unique_ptr<CoreEnv> env;

    QVector<QStringList> print(const QByteArray& bytes, const QString& title = kTitle) {
        env->dir.write(kHelp, bytes);
        // Declared before the printer, so the printer is destroyed first. The pages are copied
        // into the return value before either of them goes.
        FakePrintService service;
        std::unique_ptr<LinePrinter> printer = service.startDocument(title);
        const HelpPrintResult r = PrintHelpFile(*printer, title, kHelp);
        // QVERIFY leaves its function with a bare return, which does not fit one that returns
        // pages. qFail records the failure and lets the function go on.
        if (r != HelpPrintResult::Done) QTest::qFail("the help file did not print", __FILE__, __LINE__);
        return service.documents.last()->pages;
    }

private Q_SLOTS:
    void init() { env = std::make_unique<CoreEnv>(); }
    void cleanup() {
        // finish has to come before reset, as it needs the environment still alive.
        env->finish();
        env.reset();
    }

    void display_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("empty file") << QByteArray() << QString();
        QTest::newRow("CR LF") << QByteArray("one\r\ntwo\r\n") << Collected({"one", "two"});
        QTest::newRow("LF only") << QByteArray("one\ntwo\n") << Collected({"one", "two"});
        QTest::newRow("lone CR") << QByteArray("one\rtwo\r") << Collected({"one", "two"});
        QTest::newRow("last line without line end") << QByteArray("one\r\ntwo") << Collected({"one", "two"});
        // CR LF, LF and a lone CR end three empty lines one after another, and "x" is the fourth
        // line.
        QTest::newRow("empty lines kept") << QByteArray("\r\n\n\rx") << Collected({"", "", "", "x"});
        QTest::newRow("LF CR is two line ends") << QByteArray("a\n\rb") << Collected({"a", "", "b"});
        QTest::newRow("Ctrl-Z ends the text")
            << QByteArray("one\r\ntwo\x1a\r\nhidden\r\n") << Collected({"one", "two"});
        QTest::newRow("Ctrl-Z first") << QByteArray("\x1ahidden\r\n") << QString();
        // In the first line "a" fills one column, so the tab becomes seven spaces. After
        // "12345678" the text already stands at a multiple of eight, and the tab still moves on,
        // by eight spaces to column 16.
        QTest::newRow("tabs to multiples of eight")
            << QByteArray("a\tb\r\n\tx\r\n1234567\ty\r\n12345678\tz\r\n")
            << Collected({"a       b", "        x", "1234567 y", "12345678        z"});
        // The literal is cut after each escape because b, c, d and e are hexadecimal digits and
        // would be read as part of it. The length 9 is given because the text holds a zero byte,
        // at which the constructor would otherwise stop.
        QTest::newRow("control characters as spaces") << QByteArray(
                                                             "a\x01"
                                                             "b\x1b"
                                                             "c\x7f"
                                                             "d\x00"
                                                             "e",
                                                             9)
                                                      << Collected({"a b c d e"});
        QTest::newRow("form-feed line without its form feed")
            << QByteArray("page one\r\n\x0c\r\npage two\r\n") << Collected({"page one", "", "page two"});
        // Unlike the other control characters, a form feed leaves no space behind. The literal is
        // cut because c is a hexadecimal digit.
        QTest::newRow("form feed inside a line") << QByteArray(
                                                        "ab\x0c"
                                                        "cd\r\n")
                                                 << Collected({"abcd"});
        // Byte 0x80 is the telling one: it is the euro sign in Windows-1252 but a control
        // character in Latin-1.
        QTest::newRow("Windows-1252")
            << QByteArray("5 \xb5m, 3 \x80, \xe9t\xe9") << Collected({QStringLiteral("5 µm, 3 €, été")});
        QTest::newRow("undefined Windows-1252 byte") << QByteArray("a\x81z") << Collected({"a z"});
    }
    void display() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        env->dir.write(kHelp, bytes);
        const HelpText h = ReadHelpForDisplay(kHelp);
        QVERIFY(h.ok);
        QVERIFY(!h.truncated);
        QCOMPARE(h.text, text);
    }

    void displayFixtureLineEnds() {
        env->dir.copyFixture(QStringLiteral("help_lineends.txt"), kHelp);
        const HelpText h = ReadHelpForDisplay(kHelp);
        QVERIFY(h.ok);
        QCOMPARE(h.text, Collected({"Line ends of three systems:", "CR LF", "LF only", "lone CR",
                                    "after Ctrl-Z nothing shows"}));
    }

    // The file is read in chunks; a line end or a long line at a chunk's edge must not add or
    // lose a line.
    void chunkEdges_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("lines");
        // This number is written out here, not taken from the reader. With a different chunk size
        // there, these rows would still pass but no longer meet a chunk's edge. One byte less than
        // the chunk puts the CR last in the first chunk and the LF first in the second.
        const qsizetype chunk = 64 * 1024;
        const QByteArray before(chunk - 1, 'x');
        QTest::newRow("CR LF split between chunks")
            << before + "\r\nnext" << QStringList{QString::fromLatin1(before), "next"};
        QTest::newRow("lone CR at a chunk's end")
            << before + "\rnext" << QStringList{QString::fromLatin1(before), "next"};
        // The line end directly after a line of the greatest length must close that line, not add
        // an empty one.
        const QByteArray longest(kHelpMaxLineBytes, 'y');
        QTest::newRow("longest line, then its line end")
            << longest + "\r\nnext" << QStringList{QString::fromLatin1(longest), "next"};
        QTest::newRow("longer line goes on in the next")
            << longest + "tail\r\nnext" << QStringList{QString::fromLatin1(longest), "tail", "next"};
    }
    void chunkEdges() {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, lines);
        env->dir.write(kHelp, bytes);
        const HelpText h = ReadHelpForDisplay(kHelp);
        QVERIFY(h.ok);
        QCOMPARE(h.text, Collected(lines));
    }

    void displayLimit_data() {
        QTest::addColumn<qsizetype>("limit");
        QTest::addColumn<bool>("truncated");
        QTest::addColumn<QString>("text");
        // The file holds "abc", "de": collected as CR LF abc CR LF de, 9 characters.
        QTest::newRow("all fits") << qsizetype(9) << false << Collected({"abc", "de"});
        // CR LF abc takes 5 characters and CR LF de 4 more. 5 + 4 = 9 is over 8, so the second
        // line is left out whole and the note takes its place.
        QTest::newRow("second line does not fit")
            << qsizetype(8) << true << Collected({"abc", HelpCutNote()});
        QTest::newRow("first line does not fit") << qsizetype(4) << true << Collected({HelpCutNote()});
    }
    void displayLimit() {
        QFETCH(qsizetype, limit);
        QFETCH(bool, truncated);
        QFETCH(QString, text);
        env->dir.write(kHelp, "abc\r\nde\r\n");
        const HelpText h = ReadHelpForDisplay(kHelp, limit);
        QVERIFY(h.ok);
        QCOMPARE(h.truncated, truncated);
        QCOMPARE(h.text, text);
    }

    void displayOfAHugeFileStopsAtFourMebibytes() {
        // 80 000 lines of 62 characters: more than 5 MB.
        const QByteArray line = QByteArray(62, 'h') + "\r\n";
        // A line counts 64 characters in the file and 64 in the collected text, since its CR LF
        // moves from its end to its front. The file has 80,000 * 64 = 5,120,000 bytes.
        QByteArray bytes;
        bytes.reserve(line.size() * 80000);
        for (int i = 0; i < 80000; ++i) bytes += line;
        env->dir.write(kHelp, bytes);
        const HelpText h = ReadHelpForDisplay(kHelp);
        QVERIFY(h.ok);
        QVERIFY(h.truncated);
        const QString tail = QStringLiteral("\r\n") + HelpCutNote();
        QVERIFY(h.text.endsWith(tail));
        // The limit is checked on the file's own lines, so the note and its CR LF are taken off
        // first.
        const QString shown = h.text.chopped(tail.size());
        QVERIFY(shown.size() <= kHelpDisplayLimit);
        // Less than one line's 64 characters of room may be left, so the reader did not stop a
        // line too early.
        QVERIFY(shown.size() > kHelpDisplayLimit - 64);
        // Only whole lines are shown.
        QCOMPARE(shown.size() % 64, qsizetype(0));
        QVERIFY(shown.endsWith(QStringLiteral("\r\n") + QString(62, u'h')));
    }

    void notFound_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("empty name") << QString();
        QTest::newRow("missing file") << QStringLiteral("NOHELP.TXT");
        QTest::newRow("parent directory") << QStringLiteral("../HELP.TXT");
        // This path leads to a file that exists, so the name has to be refused for its form.
        QTest::newRow("dot dot back into the directory") << QStringLiteral("SUB/../HELP.TXT");
        QTest::newRow("directory part") << QStringLiteral("SUB/HELP.TXT");
        QTest::newRow("lower case") << QStringLiteral("help.txt");
        QTest::newRow("a directory") << QStringLiteral("SUB");
    }
    void notFound() {
        QFETCH(QString, name);
        // Files that a careless path would reach.
        env->dir.write(kHelp, "reachable\r\n");
        env->dir.write(QStringLiteral("help.txt"), "reachable\r\n");
        env->dir.makeSubdirectory(QStringLiteral("SUB"));
        env->dir.write(QStringLiteral("SUB/HELP.TXT"), "reachable\r\n");
        const HelpText h = ReadHelpForDisplay(name);
        QVERIFY(!h.ok);
        // The message comes back in the same field as the help text, with ok telling them apart.
        // An empty name leaves two spaces before "not found.".
        QCOMPARE(h.text, QStringLiteral(" ERROR:-  help file ") + name + QStringLiteral(" not found."));
        FakePrintService service;
        std::unique_ptr<LinePrinter> printer = service.startDocument(kTitle);
        QCOMPARE(PrintHelpFile(*printer, kTitle, name), HelpPrintResult::NotFound);
        // The document is open by now, yet a help file that is not found must put no line on it,
        // not even the margin.
        QVERIFY(service.lastLines().isEmpty());
    }

    void printEmptyFileGivesMarginAndTitle() {
        const QVector<QStringList> pages = print(QByteArray());
        QCOMPARE(pages.size(), 1);
        QCOMPARE(pages[0], FirstHead());
    }

    void printTitleCentred_data() {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("line");
        QTest::newRow("even length") << "ABCD (Help)!" << QString(35, u' ') + "ABCD (Help)!";
        QTest::newRow("odd length") << "ABC (Help)!" << QString(36, u' ') + "ABC (Help)!";
        // Trimming comes before measuring: "ABC (Help)" has 10 characters, so 41 - 5 = 36 spaces.
        // With its outer spaces it would have 13 and get 35.
        QTest::newRow("spaces trimmed") << "  ABC (Help) " << QString(36, u' ') + "ABC (Help)";
        // 41 - 45 is below zero, so no spaces go before it, and the title is not cut.
        QTest::newRow("longer than the page") << QString(90, u'T') << QString(90, u'T');
    }
    void printTitleCentred() {
        QFETCH(QString, title);
        QFETCH(QString, line);
        const QVector<QStringList> pages = print("x\r\n", title);
        // Index 3 is the line after the three of the margin. value gives an empty string if the
        // page is too short, so the test fails there instead of stopping the program.
        QCOMPARE(pages[0].value(3), line);
    }

    void printTwoPagesFromFixture() {
        env->dir.copyFixture(QStringLiteral("help_pages.txt"), kHelp);
        FakePrintService service;
        std::unique_ptr<LinePrinter> printer = service.startDocument(kTitle);
        QCOMPARE(PrintHelpFile(*printer, kTitle, kHelp), HelpPrintResult::Done);
        const QVector<QStringList> pages = service.documents.last()->pages;
        QCOMPARE(pages.size(), 2);
        const QStringList first = TextLines({"HOW TO READ THIS GLOSSARY", "", "Page one, second line."});
        QCOMPARE(pages[0], FirstHead() + first + PageEnd(5 + 3, 1));
        QCOMPARE(pages[0].size(), 59);
        // The last page has no footer.
        QCOMPARE(pages[1], Margin() + TextLines({"PAGE TWO", "        Indented by a tab."}));
        QVERIFY(!service.documents.last()->ended);  // the caller ends the document
    }

    void printFormFeedLastLineEndsTheJob_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("form-feed line with CR LF") << QByteArray("text\r\n\x0c\r\n");
        QTest::newRow("form-feed line without line end") << QByteArray("text\r\n\x0c");
        // The words on a form-feed line are not printed: the page expected is the same as for the
        // other rows.
        QTest::newRow("form-feed line with words") << QByteArray("text\r\nend of page\x0c\r\n");
        QTest::newRow("Ctrl-Z after the form-feed line")
            << QByteArray("text\r\n\x0c\r\n\x1amore\r\n\x0c\r\n");
    }
    void printFormFeedLastLineEndsTheJob() {
        QFETCH(QByteArray, bytes);
        const QVector<QStringList> pages = print(bytes);
        QCOMPARE(pages.size(), 1);
        // The 6 is five head lines and one of text. A form feed with nothing after it must not
        // open a second page with a bare margin.
        QCOMPARE(pages[0], FirstHead() + TextLines({"text"}) + PageEnd(6, 1));
    }

    void printPageLength_data() {
        QTest::addColumn<int>("textLines");
        QTest::addColumn<int>("pageLines");
        // 5 head lines + the text + the empty line after it; then filler while at most 57.
        QTest::newRow("short page filled") << 10 << 59;
        QTest::newRow("count 57: one filler line") << 51 << 59;
        QTest::newRow("count 58: no filler") << 52 << 59;
        // 5 + 53 = 58 printed lines, then the empty line as number 59 and the footer as number 60,
        // one line more than a filled page.
        QTest::newRow("count 59: footer follows") << 53 << 60;
        QTest::newRow("long page not broken") << 80 << 87;
    }
    void printPageLength() {
        QFETCH(int, textLines);
        QFETCH(int, pageLines);
        const QStringList lines = Numbered(textLines);
        // The line "after" is needed to bring about the second page; a form feed at the end would
        // only close the first.
        const QVector<QStringList> pages = print(Bytes(lines + QStringList{"\x0c", "after"}));
        QCOMPARE(pages.size(), 2);
        QCOMPARE(pages[0].size(), pageLines);
        QCOMPARE(pages[0], FirstHead() + TextLines(lines) + PageEnd(5 + textLines, 1));
        QCOMPARE(pages[1], Margin() + TextLines({"after"}));
    }

    void printPageNumbersAndLaterPages() {
        // Two form-feed lines in a row: page 2 holds only its margin, filled to its footer.
        const QVector<QStringList> pages = print("one\r\n\x0c\r\n\x0c\r\nthree\tx\x01y\r\n");
        QCOMPARE(pages.size(), 3);
        QCOMPARE(pages[0], FirstHead() + TextLines({"one"}) + PageEnd(6, 1));
        QCOMPARE(pages[1], Margin() + PageEnd(3, 2));
        QCOMPARE(pages[1].size(), 59);
        // Tab stops count from the start of the text, not of the paper: "three" has 5 characters,
        // so the tab gives 3 spaces whatever the margin.
        QCOMPARE(pages[2], Margin() + TextLines({"three   x y"}));
    }
};

// The class is declared in this source file, so the moc output has to be included after it for its
// slots to be found.
QTEST_MAIN(TestHelpFile)
#include "tst_helpfile.moc"
