#pragma once
// The line printer on Qt: the pages go to the system's default printer, or, when no printer is
// set up, to the PDF file LEXIPRNT.PDF in the program directory. Lines are set in Liberation Mono,
// sized so that 80 columns and 60 lines fill the printable area of the page; a line that would
// fall below it starts a new page, as a line printer does.

#include <QString>
#include <memory>

#include "core/printing.h"

namespace lexi::ui {

class QtPrintService : public PrintService {
public:
    enum class Destination {
        DefaultPrinter,  // the default printer, or the PDF file when no printer is set up
        PdfFile          // always the PDF file (tests; no print system needed)
    };

    // The file the pages go to when they do not go to a printer.
    static inline const QString kPdfFileName = QStringLiteral("LEXIPRNT.PDF");

    explicit QtPrintService(Destination destination = Destination::DefaultPrinter);

    // The PDF file's full path; empty (the default) means gAppDir + "LEXIPRNT.PDF" as it is when
    // a document starts. Whether a default printer is set up is also asked then.
    void setPdfPath(const QString& path) { mPdfPath = path; }

    std::unique_ptr<LinePrinter> startDocument(const QString& title) override;

    // The layout of every page: so many columns across and lines down the printable area.
    static constexpr int kColumns = 80;
    static constexpr int kLines = 60;

private:
    Destination mDestination;
    QString mPdfPath;
};

}  // namespace lexi::ui
