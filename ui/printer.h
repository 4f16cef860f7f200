#pragma once
// The line printer on Qt: the pages go to the system's default printer, or, when no printer is
// set up, to a PDF file in the program directory: LEXIPRNT.PDF, or when that is there already
// the first free one of LEXIPR01.PDF to LEXIPR99.PDF, so that no print replaces another. Lines are set in
// Liberation Mono, sized so that 80 columns and 60 lines fill the printable area of the page; a line that
// would fall below it starts a new page, as a line printer does.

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

    explicit QtPrintService(Destination destination = Destination::DefaultPrinter);

    // A fixed path for the PDF file, written over when it is there (tests); empty (the default)
    // means the first free print file name of the program directory when the document ends.
    // Whether a default printer is set up is asked when a document starts.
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
