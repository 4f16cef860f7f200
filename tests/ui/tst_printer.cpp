// The line printer on Qt, writing its PDF file: pages and lines read back with poppler's
// pdftotext and pdfinfo, a full page that fits, lazy start, failures that leave nothing, and
// the names that keep every earlier print.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QtTest>
#include <limits>
#include <memory>

#include "core/files.h"
#include "core/printing.h"
#include "core/state.h"
#include "support/scriptedplatform.h"
#include "support/testenv.h"
#include "ui/printer.h"

using namespace lexi;
using namespace lexitest;

namespace {

const QString kPdf = QStringLiteral("LEXIPRNT.PDF");

// The standard output of a poppler tool; fails the test when it cannot run.
QString Tool(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    if (!p.waitForStarted(10000)) {
        QTest::qFail(qPrintable(program + QStringLiteral(" is missing (poppler-utils, see scripts/deps.sh)")),
                     __FILE__, __LINE__);
        return {};
    }
    p.waitForFinished(30000);
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        QTest::qFail(qPrintable(program + QStringLiteral(" failed: ") +
                                QString::fromLocal8Bit(p.readAllStandardError())),
                     __FILE__, __LINE__);
    return QString::fromUtf8(p.readAllStandardOutput());
}

int PageCount(const QString& pdf) {
    const auto m =
        QRegularExpression(QStringLiteral("^Pages:\\s+(\\d+)$"), QRegularExpression::MultilineOption)
            .match(Tool(QStringLiteral("pdfinfo"), {pdf}));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// The words of every page with their boxes, as pdftotext -bbox finds them.
struct Word {
    double xMin, yMin, xMax, yMax;
    QString text;
};
struct Page {
    double width = 0, height = 0;
    QVector<Word> words;
    // The page's lines of text, words joined by one blank.
    QStringList lines() const {
        QStringList out;
        double y = -1;
        for (const Word& w : words) {
            if (w.yMin != y) {
                out << w.text;
                y = w.yMin;
            } else {
                out.last() += u' ' + w.text;
            }
        }
        return out;
    }
    const Word& word(const QString& text) const {
        for (const Word& w : words)
            if (w.text == text) return w;
        QTest::qFail(qPrintable(QStringLiteral("no word ") + text), __FILE__, __LINE__);
        return words.first();
    }
};

QString Unescaped(QString s) {
    s.replace(QStringLiteral("&apos;"), QStringLiteral("'"))
        .replace(QStringLiteral("&quot;"), QStringLiteral("\""));
    s.replace(QStringLiteral("&lt;"), QStringLiteral("<"))
        .replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    return s.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
}

QVector<Page> PageWords(const QString& pdf) {
    const QString html =
        Tool(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    static const QRegularExpression item(QStringLiteral(
        "<page width=\"([\\d.]+)\" height=\"([\\d.]+)\">|<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" "
        "xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)</word>"));
    QVector<Page> pages;
    for (const auto& m : item.globalMatch(html)) {
        if (!m.captured(1).isEmpty()) {
            pages << Page{m.captured(1).toDouble(), m.captured(2).toDouble(), {}};
        } else if (!pages.isEmpty()) {
            pages.last().words << Word{m.captured(3).toDouble(), m.captured(4).toDouble(),
                                       m.captured(5).toDouble(), m.captured(6).toDouble(),
                                       Unescaped(m.captured(7))};
        }
    }
    return pages;
}

QStringList Entries(const QString& dir) {
    return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System);
}

// The names from PrintFileName(first) to PrintFileName(last).
QStringList PrintNames(int first, int last) {
    QStringList out;
    for (int n = first; n <= last; ++n) out << PrintFileName(n);
    return out;
}

}  // namespace

class TestPrinter : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void gatheredPagesReachTheFile();
    void fullPageFitsAndOverflowTurnsThePage();
    void everyScriptPrinted_data();
    void everyScriptPrinted();
    void emptyDocumentLeavesNoFile();
    void unwritableTarget_data();
    void unwritableTarget();
    void printFileNames_data();
    void printFileNames();
    void successivePrintsKeepEarlierOnes();
    void everyWriteStepFails();
};

// The bookmarked terms, 60 lines: two pages, each with its header and numbered footer, columns
// kept as laid out.
void TestPrinter::gatheredPagesReachTheFile() {
    ProgramDir dir;
    ui::QtPrintService service(ui::QtPrintService::Destination::PdfFile);
    QString text;
    for (int i = 1; i <= 60; ++i) text += QStringLiteral("Line %1\r\n").arg(i);
    auto printer = service.startDocument(QStringLiteral("BOOKMARKED TERMS"));
    LayoutGathered(*printer, QStringLiteral("BOOKMARKED TERMS"), text);
    QCOMPARE(printer->pageNumber(), 2);
    QCOMPARE(printer->endDocument(), PrintOutcome::WrittenToFile);
    QCOMPARE(printer->filePath(), dir.filePath(kPdf));
    QCOMPARE(Entries(dir.path()), QStringList{kPdf});

    QCOMPARE(PageCount(dir.filePath(kPdf)), 2);
    const auto pages = PageWords(dir.filePath(kPdf));
    QCOMPARE(pages.size(), 2);
    QStringList first{QStringLiteral("BOOKMARKED TERMS")};
    for (int i = 1; i <= 49; ++i) first << QStringLiteral("Line %1").arg(i);
    first << QStringLiteral("- 1 -");
    QCOMPARE(pages[0].lines(), first);
    QStringList second{QStringLiteral("BOOKMARKED TERMS (Cont'd)")};
    for (int i = 50; i <= 60; ++i) second << QStringLiteral("Line %1").arg(i);
    second << QStringLiteral("- 2 -");
    QCOMPARE(pages[1].lines(), second);

    // Columns and lines where the layout put them, measured from "Line 1" (column 10, line 6)
    // in its character width and line height.
    const Word& line1 = pages[0].words[2];  // "Line" of "Line 1"
    const Word& line2 = pages[0].words[4];
    const double charWidth = (line1.xMax - line1.xMin) / 4;
    const double lineHeight = line2.yMin - line1.yMin;
    QVERIFY(charWidth > 0 && lineHeight > 0);
    const auto column = [&](const Word& w) { return 10 + qRound((w.xMin - line1.xMin) / charWidth); };
    const auto row = [&](const Word& w) { return 6 + qRound((w.yMin - line1.yMin) / lineHeight); };
    QCOMPARE(column(pages[0].word(QStringLiteral("BOOKMARKED"))), 33);
    QCOMPARE(row(pages[0].word(QStringLiteral("BOOKMARKED"))), 5);
    QCOMPARE(column(pages[0].words.at(pages[0].words.size() - 3)), 38);  // "- 1 -"
    QCOMPARE(row(pages[0].words.last()), 57);
    QCOMPARE(column(pages[1].word(QStringLiteral("BOOKMARKED"))), 29);
    QCOMPARE(row(pages[1].word(QStringLiteral("BOOKMARKED"))), 5);
    QCOMPARE(row(pages[1].words[3]), 7);  // "Line 50", after the empty line
    QCOMPARE(column(pages[1].words[3]), 10);
    QCOMPARE(row(pages[1].words.last()), 57);
}

// 60 lines of 80 columns lie inside the page; the 61st line goes to a new page.
void TestPrinter::fullPageFitsAndOverflowTurnsThePage() {
    ProgramDir dir;
    ui::QtPrintService service(ui::QtPrintService::Destination::PdfFile);
    auto printer = service.startDocument(QStringLiteral("HELP"));
    const QString ruler = QStringLiteral("1234567890").repeated(8);
    for (int i = 1; i <= 61; ++i)
        printer->printAt(1, QStringLiteral("%1:").arg(i, 2, 10, QLatin1Char('0')) + ruler.mid(3));
    QCOMPARE(printer->pageNumber(), 2);
    QCOMPARE(printer->endDocument(), PrintOutcome::WrittenToFile);
    const QString pdf = dir.filePath(kPdf);
    QCOMPARE(PageCount(pdf), 2);

    // Every line whole and inside its page.
    const auto pages = PageWords(pdf);
    QCOMPARE(pages.size(), 2);
    for (const Page& page : pages) {
        for (const Word& w : page.words) {
            QVERIFY2(w.xMin >= 0 && w.xMax <= page.width, qPrintable(w.text));
            QVERIFY2(w.yMin >= 0 && w.yMax <= page.height, qPrintable(w.text));
        }
    }
    const QStringList text =
        Tool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")}).split(u'\f');
    QStringList firstPage;
    for (const QString& line : text[0].split(u'\n'))
        if (!line.trimmed().isEmpty()) firstPage << line;
    QCOMPARE(firstPage.size(), 60);
    for (int i = 1; i <= 60; ++i)
        QCOMPARE(firstPage[i - 1], QStringLiteral("%1:").arg(i, 2, 10, QLatin1Char('0')) + ruler.mid(3));
    QCOMPARE(pages[1].lines(), QStringList{QStringLiteral("61:") + ruler.mid(3)});
}

// A term of any script prints in a font that has it (the monospaced font's fallbacks), and
// reads back with every character.
void TestPrinter::everyScriptPrinted_data() {
    QTest::addColumn<QString>("term");
    QTest::addColumn<QString>("definition");
    QTest::newRow("Greek") << "ΆΛΦΑ"
                           << "το πρώτο γράμμα του αλφαβήτου";
    QTest::newRow("Cyrillic") << "ЁЖИК"
                              << "маленький ёжик, йод и щука";
    QTest::newRow("Polish") << "ŁÓDŹ"
                            << "miasto w Polsce, źródło, żółw, gęś";
    QTest::newRow("Czech") << "ŘEKA"
                           << "česká řeka, příliš žluťoučký kůň";
    QTest::newRow("Chinese") << "中文"
                             << "中国的语言 汉字";
    QTest::newRow("all of them") << "ΆΛΦΑ ЁЖИК ŁÓDŹ ŘEKA 中文"
                                 << "α ё ł ř 中 and an emoji 😀 at the end";
}

void TestPrinter::everyScriptPrinted() {
    QFETCH(QString, term);
    QFETCH(QString, definition);
    ProgramDir dir;
    ui::QtPrintService service(ui::QtPrintService::Destination::PdfFile);
    auto printer = service.startDocument(QStringLiteral("GLOSSARY"));
    LayoutDisplayedTerm(*printer, QStringLiteral("GLOSSARY"), term, definition, QString());
    QCOMPARE(printer->endDocument(), PrintOutcome::WrittenToFile);
    // The CJK font shares some ideographs' glyphs with the Kangxi radicals, and pdftotext may
    // name the radical (U+2F42 for 文): compatibility normalization gives the ideograph back.
    const QString text = Tool(QStringLiteral("pdftotext"), {dir.filePath(kPdf), QStringLiteral("-")})
                             .normalized(QString::NormalizationForm_KC);
    // pdftotext does not give an emoji back from every font: it is left out of the check.
    for (const QString& word : (term + u' ' + definition).split(u' ', Qt::SkipEmptyParts)) {
        if (word == QStringLiteral("😀")) continue;
        QVERIFY2(text.contains(word), qPrintable(word + QStringLiteral(" not in: ") + text));
    }
}

// Lazy start: a document without a line starts no job and writes no file.
void TestPrinter::emptyDocumentLeavesNoFile() {
    ProgramDir dir;
    ui::QtPrintService service(ui::QtPrintService::Destination::PdfFile);
    {
        auto printer = service.startDocument(QStringLiteral("BOOKMARKED TERMS"));
        QCOMPARE(printer->pageNumber(), 1);
        QCOMPARE(printer->endDocument(), PrintOutcome::NothingPrinted);
        QVERIFY(printer->filePath().isEmpty());
    }
    {
        auto dropped = service.startDocument(QStringLiteral("DROPPED"));
        dropped->printAt(10, QStringLiteral("never ended"));
    }
    QCOMPARE(Entries(dir.path()), QStringList{});
}

void TestPrinter::unwritableTarget_data() {
    QTest::addColumn<QString>("appSubdirectory");  // gAppDir is the program directory followed by this
    QTest::addColumn<QString>("makeDirectory");    // made in the program directory first
    QTest::addColumn<QString>("pdfPath");          // set as the target when not empty
    QTest::newRow("program directory missing") << "MISSING/" << QString() << QString();
    QTest::newRow("no program directory known") << "-" << QString() << QString();
    QTest::newRow("chosen path in a missing directory") << QString() << QString() << "MISSING/OUT.PDF";
}

void TestPrinter::unwritableTarget() {
    QFETCH(QString, appSubdirectory);
    QFETCH(QString, makeDirectory);
    QFETCH(QString, pdfPath);
    ProgramDir dir;
    if (!makeDirectory.isEmpty()) dir.makeSubdirectory(makeDirectory);
    const QStringList before = Entries(dir.path());
    gAppDir = appSubdirectory == QStringLiteral("-") ? QString() : dir.path() + appSubdirectory;
    ui::QtPrintService service(ui::QtPrintService::Destination::PdfFile);
    if (!pdfPath.isEmpty()) service.setPdfPath(dir.filePath(pdfPath));
    auto printer = service.startDocument(QStringLiteral("BOOKMARKED TERMS"));
    printer->printLine();
    printer->printAt(10, QStringLiteral("BAUD - A unit."));
    QCOMPARE(printer->endDocument(), PrintOutcome::Failed);
    QVERIFY(printer->filePath().isEmpty());
    printer.reset();
    QCOMPARE(Entries(dir.path()), before);
    if (!makeDirectory.isEmpty()) QCOMPARE(Entries(dir.filePath(makeDirectory)), QStringList{});
    gAppDir = dir.path();
}

// Without a printer every print goes to the first name nothing in the program directory has;
// whatever holds the other names is left as it was. When every name is taken nothing is written.
void TestPrinter::printFileNames_data() {
    QTest::addColumn<QStringList>("files");        // there before, each holding its own name
    QTest::addColumn<QStringList>("directories");  // there before, empty
    QTest::addColumn<QStringList>("links");        // there before, links to nothing
    QTest::addColumn<QString>("written");          // empty: no name is free
    const QStringList none;
    QTest::newRow("the first print") << none << none << none << "LEXIPRNT.PDF";
    QTest::newRow("after one print") << QStringList{kPdf} << none << none << "LEXIPR01.PDF";
    QTest::newRow("after two prints") << PrintNames(0, 1) << none << none << "LEXIPR02.PDF";
    QTest::newRow("the first gap is filled")
        << QStringList{kPdf, "LEXIPR02.PDF", "LEXIPR03.PDF"} << none << none << "LEXIPR01.PDF";
    QTest::newRow("only later names taken") << PrintNames(1, 5) << none << none << "LEXIPRNT.PDF";
    QTest::newRow("the last free name") << PrintNames(0, 98) << none << none << "LEXIPR99.PDF";
    QTest::newRow("a directory takes a name") << none << QStringList{kPdf} << none << "LEXIPR01.PDF";
    QTest::newRow("a link to nothing takes a name") << none << none << QStringList{kPdf} << "LEXIPR01.PDF";
    QTest::newRow("a name in lower case is another file")
        << QStringList{"lexiprnt.pdf"} << none << none << "LEXIPRNT.PDF";
    QTest::newRow("every name taken") << PrintNames(0, kPrintFileNames - 1) << none << none << QString();
    QTest::newRow("every name taken, some by directories and links")
        << PrintNames(0, 97) << QStringList{"LEXIPR98.PDF"} << QStringList{"LEXIPR99.PDF"} << QString();
}

void TestPrinter::printFileNames() {
    QFETCH(QStringList, files);
    QFETCH(QStringList, directories);
    QFETCH(QStringList, links);
    QFETCH(QString, written);
    ProgramDir dir;
    for (const QString& f : files) dir.write(f, f.toLatin1());
    for (const QString& d : directories) dir.makeSubdirectory(d);
    for (const QString& l : links)
        QVERIFY(QFile::link(dir.filePath(QStringLiteral("GONE.PDF")), dir.filePath(l)));
    const QStringList before = Entries(dir.path());

    ui::QtPrintService service(ui::QtPrintService::Destination::PdfFile);
    auto printer = service.startDocument(QStringLiteral("BOOKMARKED TERMS"));
    printer->printAt(10, QStringLiteral("BAUD - A unit."));
    if (written.isEmpty()) {
        QCOMPARE(printer->endDocument(), PrintOutcome::NoFreeFileName);
        QVERIFY(printer->filePath().isEmpty());
        printer.reset();
        QCOMPARE(Entries(dir.path()), before);
    } else {
        QCOMPARE(printer->endDocument(), PrintOutcome::WrittenToFile);
        QCOMPARE(printer->filePath(), dir.filePath(written));
        printer.reset();
        QStringList after = before;
        after << written;
        after.sort();
        QStringList now = Entries(dir.path());
        now.sort();
        QCOMPARE(now, after);
        QCOMPARE(PageWords(dir.filePath(written)).value(0).lines(),
                 QStringList{QStringLiteral("BAUD - A unit.")});
    }
    for (const QString& f : files) QCOMPARE(dir.read(f), f.toLatin1());
    for (const QString& d : directories) QCOMPARE(Entries(dir.filePath(d)), QStringList{});
    for (const QString& l : links)
        QCOMPARE(QFileInfo(dir.filePath(l)).symLinkTarget(), dir.filePath(QStringLiteral("GONE.PDF")));
}

// Print after print, each file is kept and the message names the one just written; once every
// name is taken the user is told so, and the earlier prints stay as they were.
void TestPrinter::successivePrintsKeepEarlierOnes() {
    CoreEnv env(false);
    for (int n = 2; n < kPrintFileNames; ++n) env.dir.write(PrintFileName(n), QByteArray("earlier print"));
    ui::QtPrintService service(ui::QtPrintService::Destination::PdfFile);
    const QString written = QStringLiteral("No printer is set up.  The pages were written to file ");

    auto first = service.startDocument(QStringLiteral("BAUD"));
    first->printAt(10, QStringLiteral("First print."));
    env.platform.expect(written + env.dir.filePath(kPdf) + u'.', QStringLiteral("  PRINT"), MsgButtons::Ok,
                        MsgIcon::Information);
    QVERIFY(FinishDocument(*first));
    const QByteArray firstBytes = env.dir.read(kPdf);

    auto second = service.startDocument(QStringLiteral("BIT"));
    second->printAt(10, QStringLiteral("Second print."));
    env.platform.expect(written + env.dir.filePath(QStringLiteral("LEXIPR01.PDF")) + u'.',
                        QStringLiteral("  PRINT"), MsgButtons::Ok, MsgIcon::Information);
    QVERIFY(FinishDocument(*second));

    auto third = service.startDocument(QStringLiteral("BYTE"));
    third->printAt(10, QStringLiteral("Third print."));
    env.platform.expect(QStringLiteral("No printer is set up, and the files LEXIPRNT.PDF and LEXIPR01.PDF to "
                                       "LEXIPR99.PDF all exist in ") +
                            env.dir.path() +
                            QStringLiteral(".  Nothing was written.  Move or delete earlier prints, then "
                                           "print again."),
                        QStringLiteral("  PRINT"), MsgButtons::Ok, MsgIcon::Exclamation);
    QVERIFY(!FinishDocument(*third));
    env.finish();

    QCOMPARE(env.dir.read(kPdf), firstBytes);
    QCOMPARE(PageWords(env.dir.filePath(kPdf)).value(0).lines(), QStringList{QStringLiteral("First print.")});
    QCOMPARE(PageWords(env.dir.filePath(QStringLiteral("LEXIPR01.PDF"))).value(0).lines(),
             QStringList{QStringLiteral("Second print.")});
    for (int n = 2; n < kPrintFileNames; ++n)
        QCOMPARE(env.dir.read(PrintFileName(n)), QByteArray("earlier print"));
    QCOMPARE(Entries(env.dir.path()).size(), kPrintFileNames);
}

// The print file is written like every other file: when any step of its write fails, the
// document has failed, and the directory holds what it held before, the earlier print whole and
// no temporary file.
void TestPrinter::everyWriteStepFails() {
    ProgramDir dir;
    dir.write(kPdf, QByteArray("an earlier print"));
    ui::QtPrintService service(ui::QtPrintService::Destination::PdfFile);
    auto print = [&service] {
        auto printer = service.startDocument(QStringLiteral("BOOKMARKED TERMS"));
        printer->printAt(10, QStringLiteral("BAUD - A unit."));
        return printer->endDocument();
    };
    FailWriteStep(std::numeric_limits<int>::max());
    QCOMPARE(print(), PrintOutcome::WrittenToFile);
    const int steps = WriteStepsCounted();
    FailWriteStep(0);
    QVERIFY(steps > 0);
    QFile::remove(dir.filePath(QStringLiteral("LEXIPR01.PDF")));
    const QStringList before = Entries(dir.path());
    for (int n = 1; n <= steps; ++n) {
        FailWriteStep(n);
        const PrintOutcome outcome = print();
        const bool met = WriteStepFailed();
        FailWriteStep(0);
        QVERIFY2(met, qPrintable(QStringLiteral("step %1 was never reached").arg(n)));
        QVERIFY2(outcome == PrintOutcome::Failed, qPrintable(QStringLiteral("step %1").arg(n)));
        QCOMPARE(Entries(dir.path()), before);
        QCOMPARE(dir.read(kPdf), QByteArray("an earlier print"));
    }
}

QTEST_MAIN(TestPrinter)
#include "tst_printer.moc"
