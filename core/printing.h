#pragma once
// Printing. The layouts of the printed pages (wrapping, headers, footers, page counting) live
// here and write to a line printer; where the lines end up (the default printer, a PDF file
// when no printer is set up, or a test's recorder) is the print service's business.

#include <QString>
#include <QStringList>
#include <memory>

namespace lexi {

// What became of a document when it was ended.
enum class PrintOutcome {
    Printed,         // sent to the printer
    WrittenToFile,   // no printer is set up: the pages went to a PDF file (see filePath())
    Failed,          // nothing was sent and no file was written
    NothingPrinted,  // no line was printed: no job was started and no file written
    NoFreeFileName   // no printer is set up and every name for a print file is taken: no file written
};

// The names a print goes to when no printer is set up, one print a file so that no print
// replaces an earlier one: LEXIPRNT.PDF, then LEXIPR01.PDF to LEXIPR99.PDF.
inline constexpr int kPrintFileNames = 100;
QString PrintFileName(int n);  // n from 0 to kPrintFileNames - 1
// The first of those names that nothing in the program directory has (no file, directory or
// link, not even a link to nothing), or an empty string when every one is taken.
QString FreePrintFileName();

class LinePrinter {
public:
    virtual ~LinePrinter() = default;
    // An empty line.
    virtual void printLine() = 0;
    // text beginning at column (columns count from 1), then a line end.
    virtual void printAt(int column, const QString& text) = 0;
    virtual void newPage() = 0;
    // The printer's own page counter: 1 on the first page.
    virtual int pageNumber() const = 0;
    // Ends the document and sends it.
    virtual PrintOutcome endDocument() = 0;
    // The file the pages were written to, after WrittenToFile.
    virtual QString filePath() const { return QString(); }
};

class PrintService {
public:
    virtual ~PrintService() = default;
    // A new document named title. Nothing reaches a printer or a file until a line is printed.
    virtual std::unique_ptr<LinePrinter> startDocument(const QString& title) = 0;
};

PrintService* printService();                 // null when none is installed
void SetPrintService(PrintService* service);  // not owned

// Beep, then "IS THE PRINTER READY ?" (question icon, Yes No Cancel) under title. True only
// for Yes.
bool PrinterReady(const QString& title);

// Ends the document and tells the user what became of it when that was anything but plain
// printing. True when the pages reached the printer or a file.
bool FinishDocument(LinePrinter& printer);

// The main window's wrapping: pieces of at most 60 characters broken at blanks, trailing
// blanks removed, then one empty line (returned as an empty string).
QStringList WrapForPrinting(const QString& text);

// The printed displayed term: five empty lines, then the centred window title, the heading,
// the definition and (when not empty) the strip text, each through WrapForPrinting.
void LayoutDisplayedTerm(LinePrinter& printer, const QString& windowTitle, const QString& heading,
                         const QString& definition, const QString& stripText);

// The printed bookmarks of the bookmarked-terms window: headers, 54 counted lines a page,
// numbered footers. title is the window caption without surrounding blanks.
void LayoutGathered(LinePrinter& printer, const QString& title, const QString& text);

}  // namespace lexi
