// The printed layouts: the main window's wrapping and its printed term, the pages of the
// bookmarked terms with their headers and numbered footers, the printer-ready question and what
// the user is told when a document ends.

#include <QTest>

#include "core/printing.h"
#include "support/fakeprinter.h"
#include "support/testenv.h"

using namespace lexi;
using namespace lexitest;

Q_DECLARE_METATYPE(lexi::PrintOutcome)
Q_DECLARE_METATYPE(lexi::MsgAnswer)
Q_DECLARE_METATYPE(lexi::MsgIcon)

namespace {

QString Run(int n, char c) { return QString(n, QLatin1Char(c)); }

// A line as the fake records it: text beginning at column (counting from 1).
QString At(int column, const QString& text) { return QString(column - 1, u' ') + text; }

// Printed text lines at column 10, empty ones as empty lines.
QStringList AtTen(const QStringList& pieces) {
    QStringList out;
    for (const QString& p : pieces) out << (p.isEmpty() ? QString() : At(10, p));
    return out;
}

const QString kTitle = QStringLiteral("BOOKMARKED TERMS");
const QString kContTitle = QStringLiteral("BOOKMARKED TERMS (Cont'd)");

// A page of the bookmarked terms as it must come out: the header (four empty lines and the title
// centred on column 41), the lines, empty lines up to line 56, and the page number at column 38
// on line 57.
QStringList GatheredPage(const QString& title, const QStringList& lines, int pageNumber) {
    QStringList page{QString(), QString(), QString(), QString(), At(41 - int(title.size()) / 2, title)};
    page << lines;
    while (page.size() < 56) page << QString();
    page << At(38, QStringLiteral("- %1 -").arg(pageNumber));
    return page;
}

// "Line a" .. "Line b" at column 10.
QStringList NumberedLines(int a, int b) {
    QStringList out;
    for (int i = a; i <= b; ++i) out << At(10, QStringLiteral("Line %1").arg(i));
    return out;
}

}  // namespace

class TestPrinting : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void wrapForPrinting_data();
    void wrapForPrinting();
    void displayedTerm_data();
    void displayedTerm();
    void gatheredLines_data();
    void gatheredLines();
    void gatheredPages_data();
    void gatheredPages();
    void printerReady_data();
    void printerReady();
    void finishDocument_data();
    void finishDocument();

private:
    std::unique_ptr<CoreEnv> env;
};

void TestPrinting::init() { env = std::make_unique<CoreEnv>(false); }
void TestPrinting::cleanup() {
    env->finish();
    env.reset();
}

void TestPrinting::wrapForPrinting_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("pieces");
    const QString sixty = QStringLiteral("a ") + Run(58, 'b');
    const QString atBlank = Run(50, 'a') + QStringLiteral(" bbbb cccc dddd");  // 65: blanks at 50, 55, 60
    QTest::newRow("empty") << QString() << QStringList{QString()};
    QTest::newRow("short") << "Twisted pair." << QStringList{"Twisted pair.", QString()};
    QTest::newRow("60 letters") << Run(60, 'a') << QStringList{Run(60, 'a'), QString()};
    QTest::newRow("60 characters with a blank") << sixty << QStringList{sixty, QString()};
    QTest::newRow("trailing blanks go") << "Fibre.   " << QStringList{"Fibre.", QString()};
    QTest::newRow("leading blanks stay") << "    Centred" << QStringList{"    Centred", QString()};
    QTest::newRow("cut at the last blank of 60")
        << atBlank << QStringList{Run(50, 'a') + " bbbb", "cccc dddd", QString()};
    QTest::newRow("blanks before the cut go")
        << Run(50, 'a') + "   " + Run(20, 'b') << QStringList{Run(50, 'a'), Run(20, 'b'), QString()};
    QTest::newRow("word longer than 60")
        << Run(70, 'w') << QStringList{Run(60, 'w'), Run(10, 'w'), QString()};
    QTest::newRow("word of 130") << Run(130, 'q')
                                 << QStringList{Run(60, 'q'), Run(60, 'q'), Run(10, 'q'), QString()};
    QTest::newRow("long word after words")
        << "one two " + Run(65, 'z') << QStringList{"one two", Run(60, 'z'), Run(5, 'z'), QString()};
    QTest::newRow("word of 60, then a blank")
        << Run(60, 'a') + " tail" << QStringList{Run(60, 'a'), "tail", QString()};
    QTest::newRow("line breaks") << "First line.\r\nSecond line.\r\n\r\nAfter an empty line."
                                 << QStringList{"First line.", "Second line.", QString(),
                                                "After an empty line.", QString()};
    QTest::newRow("ends with a line break") << "Credits.\r\n"
                                            << QStringList{"Credits.", QString(), QString()};
    QTest::newRow("long line after a break")
        << "Short.\r\n" + atBlank << QStringList{"Short.", Run(50, 'a') + " bbbb", "cccc dddd", QString()};
    // A text box gives its lines with LF; a lone CR ends a line as well. None of them may run
    // two lines into one.
    const QStringList twoLines{"First credits line.", "Second credits line.", QString()};
    QTest::newRow("LF") << "First credits line.\nSecond credits line." << twoLines;
    QTest::newRow("lone CR") << "First credits line.\rSecond credits line." << twoLines;
    QTest::newRow("paragraph separator")
        << QStringLiteral("First credits line.\u2029Second credits line.") << twoLines;
    QTest::newRow("LF CR is two line ends")
        << "One.\n\rTwo." << QStringList{"One.", QString(), "Two.", QString()};
    QTest::newRow("mixed, with empty lines")
        << "One.\n\nTwo.\r\rThree.\r\nFour."
        << QStringList{"One.", QString(), "Two.", QString(), "Three.", "Four.", QString()};
    QTest::newRow("ends with LF") << "Credits.\n" << QStringList{"Credits.", QString(), QString()};
    QTest::newRow("ends with a lone CR") << "Credits.\r" << QStringList{"Credits.", QString(), QString()};
    QTest::newRow("long line after LF")
        << "Short.\n" + atBlank << QStringList{"Short.", Run(50, 'a') + " bbbb", "cccc dddd", QString()};
    QTest::newRow("word longer than 60 after LF")
        << "Short.\n" + Run(70, 'w') << QStringList{"Short.", Run(60, 'w'), Run(10, 'w'), QString()};
}

void TestPrinting::wrapForPrinting() {
    QFETCH(QString, text);
    QFETCH(QStringList, pieces);
    QCOMPARE(WrapForPrinting(text), pieces);
}

void TestPrinting::displayedTerm_data() {
    QTest::addColumn<QString>("windowTitle");
    QTest::addColumn<QString>("heading");
    QTest::addColumn<QString>("definition");
    QTest::addColumn<QString>("strip");
    QTest::addColumn<QStringList>("lines");
    const QStringList top{QString(), QString(), QString(), QString(), QString()};
    const QString glossary = QStringLiteral("TELECOM GLOSSARY");  // 16: 31 - 8 = 23 blanks before it
    const QString centred = At(10, QString(23, u' ') + glossary);

    QTest::newRow("term") << glossary << "BAUD"
                          << "A unit of signalling speed." << QString()
                          << top + QStringList{centred,
                                               QString(),
                                               At(10, "BAUD"),
                                               QString(),
                                               At(10, "A unit of signalling speed."),
                                               QString()};
    const QString def = QStringLiteral(
        "The number of signal changes per second on a line; not always the "
        "same as bits per second.");
    QTest::newRow("long definition")
        << glossary << "BAUD" << def << QString()
        << top + QStringList{centred,
                             QString(),
                             At(10, "BAUD"),
                             QString(),
                             At(10, "The number of signal changes per second on a line; not"),
                             At(10, "always the same as bits per second."),
                             QString()};
    QTest::newRow("about view: credits over lines and the strip")
        << glossary << "ABOUT"
        << "Written by A. Author.\r\nContact: the publisher."
        << " Published by LEXIVORN"
        << top + QStringList{centred,
                             QString(),
                             At(10, "ABOUT"),
                             QString(),
                             At(10, "Written by A. Author."),
                             At(10, "Contact: the publisher."),
                             QString(),
                             At(10, " Published by LEXIVORN"),
                             QString()};
    // Longer than 62 characters: no blanks before it, and it wraps like any text.
    QTest::newRow("title too long to centre")
        << "THE GLOSSARY OF TELECOMMUNICATIONS, DATA NETWORKS AND OFFICE MACHINES"
        << "BIT"
        << "Binary digit." << QString()
        << top + QStringList{At(10, "THE GLOSSARY OF TELECOMMUNICATIONS, DATA NETWORKS AND"),
                             At(10, "OFFICE MACHINES"),
                             QString(),
                             At(10, "BIT"),
                             QString(),
                             At(10, "Binary digit."),
                             QString()};
    QTest::newRow("heading with an ampersand")
        << glossary << "AT&T"
        << "A carrier." << QString()
        << top + QStringList{centred, QString(), At(10, "AT&T"), QString(), At(10, "A carrier."), QString()};
}

void TestPrinting::displayedTerm() {
    QFETCH(QString, windowTitle);
    QFETCH(QString, heading);
    QFETCH(QString, definition);
    QFETCH(QString, strip);
    QFETCH(QStringList, lines);
    FakePrintService service;
    auto printer = service.startDocument(QStringLiteral("BAUD"));
    LayoutDisplayedTerm(*printer, windowTitle, heading, definition, strip);
    QCOMPARE(service.documents.last()->pages.size(), 1);
    QCOMPARE(service.lastLines(), lines);
}

// How the lines of the gathered text come out on the first page.
void TestPrinting::gatheredLines_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("lines");  // at column 10, empty ones empty
    QTest::newRow("entries") << "\r\nBAUD - A unit.\r\n\r\nBIT - Binary digit.\r\n"
                             << QStringList{QString(), "BAUD - A unit.", QString(), "BIT - Binary digit."};
    QTest::newRow("no final line break") << "last line" << QStringList{"last line"};
    QTest::newRow("60 characters kept as they are")
        << Run(57, 'a') + "   " << QStringList{Run(57, 'a') + "   "};
    QTest::newRow("cut at the last blank of 60")
        << Run(50, 'a') + " bbbb cccc dddd" << QStringList{Run(50, 'a') + " bbbb", "cccc dddd"};
    QTest::newRow("blanks before the cut stay")
        << Run(50, 'a') + "   " + Run(20, 'b') << QStringList{Run(50, 'a') + "  ", Run(20, 'b')};
    QTest::newRow("blank in first place skipped")
        << " " + Run(70, 'x') << QStringList{Run(60, 'x'), Run(10, 'x')};
    QTest::newRow("word longer than 60")
        << "\r\nLONG - " + Run(130, 'q') + "\r\n"
        << QStringList{QString(), "LONG -", Run(60, 'q'), Run(60, 'q'), Run(10, 'q')};
    QTest::newRow("word of 60, then a blank")
        << Run(60, 'a') + " " + Run(60, 'b') << QStringList{Run(60, 'a'), Run(60, 'b')};
    QTest::newRow("LF ends a line") << "\nBAUD - A unit.\n\nBIT - Binary digit.\n"
                                    << QStringList{QString(), "BAUD - A unit.", QString(),
                                                   "BIT - Binary digit."};
    QTest::newRow("lone CR ends a line")
        << "\rBAUD - A unit.\r\rBIT - Binary digit.\r"
        << QStringList{QString(), "BAUD - A unit.", QString(), "BIT - Binary digit."};
}

void TestPrinting::gatheredLines() {
    QFETCH(QString, text);
    QFETCH(QStringList, lines);
    FakePrintService service;
    auto printer = service.startDocument(kTitle);
    LayoutGathered(*printer, kTitle, text);
    const auto& pages = service.documents.last()->pages;
    QCOMPARE(pages.size(), 1);
    QCOMPARE(pages[0], GatheredPage(kTitle, AtTen(lines), 1));
}

// Texts of n lines "Line 1" .. "Line n", each ended by CR LF: which lines land on which page.
void TestPrinting::gatheredPages_data() {
    QTest::addColumn<int>("lineCount");
    QTest::addColumn<QVector<int>>("lastLineOfPage");
    QTest::newRow("empty text") << 0 << QVector<int>{0};
    QTest::newRow("a full page: 5 header lines and 49") << 49 << QVector<int>{49};
    QTest::newRow("one line more") << 50 << QVector<int>{49, 50};
    QTest::newRow("60 lines") << 60 << QVector<int>{49, 60};
    // Page 2 holds the header, an empty line and 48 text lines.
    QTest::newRow("two full pages") << 97 << QVector<int>{49, 97};
    QTest::newRow("three pages") << 98 << QVector<int>{49, 97, 98};
}

void TestPrinting::gatheredPages() {
    QFETCH(int, lineCount);
    QFETCH(QVector<int>, lastLineOfPage);
    QString text;
    for (int i = 1; i <= lineCount; ++i) text += QStringLiteral("Line %1\r\n").arg(i);
    FakePrintService service;
    auto printer = service.startDocument(kTitle);
    LayoutGathered(*printer, kTitle, text);

    const auto& pages = service.documents.last()->pages;
    QCOMPARE(pages.size(), lastLineOfPage.size());
    QCOMPARE(pages[0], GatheredPage(kTitle, NumberedLines(1, lastLineOfPage[0]), 1));
    for (int p = 1; p < pages.size(); ++p) {
        // After a page break: the title ends in " (Cont'd)" once, then one empty line.
        const QStringList lines =
            QStringList{QString()} + NumberedLines(lastLineOfPage[p - 1] + 1, lastLineOfPage[p]);
        QCOMPARE(pages[p], GatheredPage(kContTitle, lines, p + 1));
    }
}

void TestPrinting::printerReady_data() {
    QTest::addColumn<MsgAnswer>("answer");
    QTest::addColumn<bool>("ready");
    QTest::newRow("yes") << MsgAnswer::Yes << true;
    QTest::newRow("no") << MsgAnswer::No << false;
    QTest::newRow("cancel or closed") << MsgAnswer::Cancel << false;
}

void TestPrinting::printerReady() {
    QFETCH(MsgAnswer, answer);
    QFETCH(bool, ready);
    const QString title = QStringLiteral("  Print  'ASYNCHRONOUS TRANSFER...'");
    env->platform.expect(QStringLiteral("IS THE PRINTER READY ?"), title, MsgButtons::YesNoCancel,
                         MsgIcon::Question, answer);
    QCOMPARE(PrinterReady(title), ready);
    QCOMPARE(env->platform.log, (QStringList{QStringLiteral("beep"), QStringLiteral("message:") + title}));
}

void TestPrinting::finishDocument_data() {
    QTest::addColumn<PrintOutcome>("outcome");
    QTest::addColumn<bool>("printSomething");
    QTest::addColumn<QString>("message");  // empty: no message box
    QTest::addColumn<MsgIcon>("icon");
    QTest::addColumn<bool>("result");
    QTest::newRow("printed") << PrintOutcome::Printed << true << QString() << MsgIcon::None << true;
    QTest::newRow("written to file")
        << PrintOutcome::WrittenToFile << true
        << "No printer is set up.  The pages were written to file /tmp/LEXIPRNT.PDF." << MsgIcon::Information
        << true;
    QTest::newRow("failed") << PrintOutcome::Failed << true
                            << "Unable to print.  Nothing was sent to the printer." << MsgIcon::Exclamation
                            << false;
    QTest::newRow("nothing printed") << PrintOutcome::WrittenToFile << false << QString() << MsgIcon::None
                                     << false;
    QTest::newRow("every print file name taken")
        << PrintOutcome::NoFreeFileName << true
        << "No printer is set up, and the files LEXIPRNT.PDF and LEXIPR01.PDF to LEXIPR99.PDF all exist in "
           "<dir>.  Nothing was written.  Move or delete earlier prints, then print again."
        << MsgIcon::Exclamation << false;
}

void TestPrinting::finishDocument() {
    QFETCH(PrintOutcome, outcome);
    QFETCH(bool, printSomething);
    QFETCH(QString, message);
    QFETCH(MsgIcon, icon);
    QFETCH(bool, result);
    message.replace(QStringLiteral("<dir>"), gAppDir);
    FakePrintService service;
    service.outcome = outcome;
    auto printer = service.startDocument(kTitle);
    if (printSomething) printer->printAt(10, QStringLiteral("BAUD"));
    if (!message.isEmpty()) env->platform.expect(message, QStringLiteral("  PRINT"), MsgButtons::Ok, icon);
    QCOMPARE(FinishDocument(*printer), result);
    QVERIFY(service.documents.last()->ended);
    QCOMPARE(env->platform.shown.size(), message.isEmpty() ? 0 : 1);
}

QTEST_GUILESS_MAIN(TestPrinting)
#include "tst_printing.moc"
