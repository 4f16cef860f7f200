// The line printer on Qt, writing its PDF file: pages and lines read back with poppler's
// pdftotext and pdfinfo, a full page that fits, lazy start, and failures that leave nothing.

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QtTest>
#include <memory>

#include "core/printing.h"
#include "core/state.h"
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
    return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

}  // namespace

class TestPrinter : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void gatheredPagesReachTheFile();
    void fullPageFitsAndOverflowTurnsThePage();
    void emptyDocumentLeavesNoFile();
    void unwritableTarget_data();
    void unwritableTarget();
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
    QTest::addColumn<QString>("appSubdirectory");  // gAppDir := program directory + this
    QTest::addColumn<QString>("makeDirectory");    // made in the program directory first
    QTest::addColumn<QString>("pdfPath");          // set as the target when not empty
    QTest::newRow("program directory missing") << "MISSING/" << QString() << QString();
    QTest::newRow("target is a directory") << QString() << kPdf << QString();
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

QTEST_MAIN(TestPrinter)
#include "tst_printer.moc"
