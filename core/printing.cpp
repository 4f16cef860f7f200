#include "printing.h"

#include <QFileInfo>

#include "files.h"
#include "ports.h"
#include "state.h"
#include "text.h"

namespace lexi {

namespace {

PrintService* gPrintService = nullptr;

// Every printed text line starts at this column and holds at most kPieceWidth characters.
constexpr int kTextColumn = 10;
constexpr int kPieceWidth = 60;

// The gathered pages: lines counted per page (the header's included), the line the footer's
// filler reaches, and the columns of the header title's centre and of the page number.
constexpr int kLinesPerPage = 54;
constexpr int kFooterFillTo = 56;
constexpr int kHeaderCentre = 41;
constexpr int kFooterColumn = 38;

// The next line of text; text keeps what follows its line end, and *ended says whether there
// was one. CR LF, LF and a lone CR all end a line: a text box hands its text over with LF, a
// file and the gathered text have CR LF, and a line end the printer does not understand would
// run two lines into one. The paragraph and line separators a text box may hold end one too.
QStringView TakeLine(QStringView& text, bool* ended = nullptr) {
    qsizetype end = 0;
    while (end < text.size()) {
        const char16_t c = text[end].unicode();
        if (c == u'\r' || c == u'\n' || c == 0x2028 || c == 0x2029) break;
        ++end;
    }
    const QStringView line = text.left(end);
    qsizetype next = end;
    if (ended) *ended = next < text.size();
    if (next < text.size()) {
        ++next;
        if (text[end] == u'\r' && next < text.size() && text[next] == u'\n') ++next;
    }
    text = text.mid(next);
    return line;
}

// One line of text wrapped the way the main window prints it: the first 60 characters are cut
// at their last blank, trailing blanks go, and the blank itself is dropped. What is left when it
// fits in 60 characters is the last piece, so a text of 60 characters is never cut. A run of 60
// characters without a blank is cut at 60, so a long word cannot stop the wrapping; a blank right
// at that cut is dropped like any other break.
void WrapLine(QStringView t, QStringList& out) {
    while (!t.isEmpty()) {
        if (t.size() <= kPieceWidth) {
            out << RTrimSpaces(t);
            return;
        }
        const QStringView head = t.left(kPieceWidth);
        const qsizetype blank = head.lastIndexOf(u' ');
        if (blank >= 0) {
            out << RTrimSpaces(head.left(blank));
            t = t.mid(blank + 1);
        } else {
            out << head.toString();
            t = t.mid(kPieceWidth);
            if (t.startsWith(u' ')) t = t.mid(1);
        }
    }
}

// Prints what WrapForPrinting made of a text: empty pieces as empty lines, others at column 10.
void PrintWrapped(LinePrinter& printer, const QString& text) {
    for (const QString& piece : WrapForPrinting(text)) {
        if (piece.isEmpty())
            printer.printLine();
        else
            printer.printAt(kTextColumn, piece);
    }
}

// The pages of the bookmarked terms: the count of lines on the current page, the header and the
// numbered footer.
class GatheredPages {
public:
    GatheredPages(LinePrinter& printer, const QString& title) : mPrinter(printer), mTitle(title) {}

    void header() {
        for (int i = 0; i < 4; ++i) line();
        mPrinter.printAt(qMax(1, kHeaderCentre - int(mTitle.size()) / 2), mTitle);
        ++mCount;
        if (!mTitle.contains(QStringLiteral("Cont'd"))) mTitle += QStringLiteral(" (Cont'd)");
    }

    // An empty line, counted.
    void line() {
        mPrinter.printLine();
        ++mCount;
    }

    // A line of text at column 10, counted; an empty text is an empty line.
    void text(const QString& s) {
        if (s.isEmpty())
            mPrinter.printLine();
        else
            mPrinter.printAt(kTextColumn, s);
        ++mCount;
    }

    // After a text line: a full page gets its footer and, when text remains, the next page
    // begins with the header and one empty line.
    void checkPageEnd(bool textRemains) {
        if (mCount < kLinesPerPage) return;
        footer();
        if (!textRemains) return;
        mPrinter.newPage();
        mCount = 0;
        mFooterPrinted = false;
        header();
        line();
    }

    // The last page's footer, unless the page ended full and has it already.
    void finish() {
        if (!mFooterPrinted) footer();
    }

private:
    void footer() {
        while (mCount < kFooterFillTo) line();
        mPrinter.printAt(kFooterColumn, QStringLiteral("- %1 -").arg(mPrinter.pageNumber()));
        mFooterPrinted = true;
    }

    LinePrinter& mPrinter;
    QString mTitle;
    int mCount = 0;
    bool mFooterPrinted = false;
};

}  // namespace

PrintService* printService() { return gPrintService; }
void SetPrintService(PrintService* service) { gPrintService = service; }

bool PrinterReady(const QString& title) {
    Beep();
    return MsgBox(QStringLiteral("IS THE PRINTER READY ?"), title, MsgButtons::YesNoCancel, MsgIcon::Question,
                  MsgAnswer::Yes, MsgAnswer::Cancel) == MsgAnswer::Yes;
}

QString PrintFileName(int n) {
    if (n <= 0) return QStringLiteral("LEXIPRNT.PDF");
    return QStringLiteral("LEXIPR%1.PDF").arg(n, 2, 10, QLatin1Char('0'));
}

QString FreePrintFileName() {
    for (int n = 0; n < kPrintFileNames; ++n) {
        const QString name = PrintFileName(n);
        const QString path = AppPath(name);
        if (path.isEmpty()) return QString();
        const QFileInfo entry(path);
        if (!entry.exists() && !entry.isSymLink()) return name;
    }
    return QString();
}

bool FinishDocument(LinePrinter& printer) {
    switch (printer.endDocument()) {
        case PrintOutcome::Printed:
            return true;
        case PrintOutcome::WrittenToFile:
            MsgBox(QStringLiteral("No printer is set up.  The pages were written to file ") +
                       printer.filePath() + u'.',
                   QStringLiteral("  PRINT"), MsgButtons::Ok, MsgIcon::Information);
            return true;
        case PrintOutcome::Failed:
            MsgBox(QStringLiteral("Unable to print.  Nothing was sent to the printer."),
                   QStringLiteral("  PRINT"), MsgButtons::Ok, MsgIcon::Exclamation);
            return false;
        case PrintOutcome::NoFreeFileName:
            MsgBox(QStringLiteral("No printer is set up, and the files ") + PrintFileName(0) +
                       QStringLiteral(" and ") + PrintFileName(1) + QStringLiteral(" to ") +
                       PrintFileName(kPrintFileNames - 1) + QStringLiteral(" all exist in ") + gAppDir +
                       QStringLiteral(".  Nothing was written.  Move or delete earlier prints, then print "
                                      "again."),
                   QStringLiteral("  PRINT"), MsgButtons::Ok, MsgIcon::Exclamation);
            return false;
        case PrintOutcome::NothingPrinted:
            return false;
    }
    return false;
}

// A text with line breaks (a credits text typed over several lines) is wrapped line by line:
// a line end never reaches the printer, and every line starts at column 10 like the others.
QStringList WrapForPrinting(const QString& text) {
    QStringList out;
    if (!text.isEmpty()) {
        // Every line end starts a line, so a text that ends with one has an empty last line.
        QStringView rest(text);
        for (bool ended = true; ended;) {
            const QStringView line = TakeLine(rest, &ended);
            if (line.isEmpty())
                out << QString();
            else
                WrapLine(line, out);
        }
    }
    out << QString();
    return out;
}

void LayoutDisplayedTerm(LinePrinter& printer, const QString& windowTitle, const QString& heading,
                         const QString& definition, const QString& stripText) {
    for (int i = 0; i < 5; ++i) printer.printLine();
    const int indent = qMax(0, 31 - int(windowTitle.size()) / 2);
    PrintWrapped(printer, QString(indent, u' ') + windowTitle);
    PrintWrapped(printer, heading);
    PrintWrapped(printer, definition);
    if (!stripText.isEmpty()) PrintWrapped(printer, stripText);
}

void LayoutGathered(LinePrinter& printer, const QString& title, const QString& text) {
    GatheredPages pages(printer, title);
    pages.header();
    QStringView rest(text);
    while (!rest.isEmpty()) {
        QStringView line = TakeLine(rest);
        if (line.isEmpty()) {
            pages.line();
            pages.checkPageEnd(!rest.isEmpty());
            continue;
        }
        // A line longer than 60 characters goes out in pieces cut at the last blank of the first
        // 60; a blank in first place is skipped without printing, and a run of 60 characters
        // without a blank is cut at 60 (a blank right after the cut is dropped with it).
        while (!line.isEmpty()) {
            QStringView piece;
            if (line.size() <= kPieceWidth) {
                piece = line;
                line = {};
            } else {
                const qsizetype blank = line.left(kPieceWidth).lastIndexOf(u' ');
                if (blank == 0) {
                    line = line.mid(1);
                    continue;
                }
                if (blank > 0) {
                    piece = line.left(blank);
                    line = line.mid(blank + 1);
                } else {
                    piece = line.left(kPieceWidth);
                    line = line.mid(kPieceWidth);
                    if (line.startsWith(u' ')) line = line.mid(1);
                }
            }
            pages.text(piece.toString());
            pages.checkPageEnd(!line.isEmpty() || !rest.isEmpty());
        }
    }
    pages.finish();
}

}  // namespace lexi
