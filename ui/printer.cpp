#include "printer.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QLocale>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QSaveFile>

#include "core/files.h"

namespace lexi::ui {

namespace {

constexpr int kTabWidth = 8;

// Tabs moved on to the next tab stop (counted from the left edge of the page) and other control
// characters left out: they have nothing to print, and a font would show them as boxes.
QString PrintableText(int column, const QString& text) {
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (c == u'\t') {
            const int at = column - 1 + int(out.size());
            out += QString(kTabWidth - at % kTabWidth, u' ');
        } else if (c.unicode() >= 32 && c.unicode() != 127) {
            out += c;
        }
    }
    return out;
}

QPageSize LocalePaper() {
    return QPageSize(QLocale().measurementSystem() == QLocale::ImperialUSSystem ? QPageSize::Letter
                                                                                : QPageSize::A4);
}

class QtLinePrinter : public LinePrinter {
public:
    // Without a printer the pages go to fixedPdfPath, or when that is empty to the first free
    // print file name of the program directory.
    QtLinePrinter(const QString& title, bool toPrinter, const QString& fixedPdfPath)
        : mTitle(title), mToPrinter(toPrinter), mFixedPdfPath(fixedPdfPath) {}

    ~QtLinePrinter() override {
        // A document dropped without being ended goes nowhere.
        if (mState == State::Started) {
            if (mPrinter) mPrinter->abort();
            mPainter->end();
        }
    }

    void printLine() override {
        if (placeLine()) ++mLine;
    }

    void printAt(int column, const QString& text) override {
        if (!placeLine()) return;
        column = qMax(1, column);
        const QString shown = PrintableText(column, text);
        if (!shown.isEmpty())
            mPainter->drawText(QPointF((column - 1) * mCharWidth, mLine * mLineHeight + mAscent), shown);
        ++mLine;
    }

    void newPage() override {
        ++mPage;
        if (mState == State::Started) {
            mDevice->newPage();
            mLine = 0;
        }
    }

    int pageNumber() const override { return mPage; }

    PrintOutcome endDocument() override {
        if (mEnded) return mOutcome;
        mEnded = true;
        switch (mState) {
            case State::NotStarted:
                mOutcome = PrintOutcome::NothingPrinted;
                break;
            case State::Failed:
                mOutcome = PrintOutcome::Failed;
                break;
            case State::Started:
                mOutcome = finishJob();
                break;
        }
        return mOutcome;
    }

    QString filePath() const override {
        return mOutcome == PrintOutcome::WrittenToFile ? mPdfPath : QString();
    }

private:
    enum class State { NotStarted, Started, Failed };

    // Makes room for the next line: begins the job with the first line and starts a new page
    // when the current one is full. False when there is nowhere to print.
    bool placeLine() {
        if (mEnded) return false;
        if (mState == State::NotStarted) begin();
        if (mState != State::Started) return false;
        if (mLine >= QtPrintService::kLines) {
            mDevice->newPage();
            ++mPage;
            mLine = 0;
        }
        return true;
    }

    void begin() {
        mState = State::Failed;
        if (mToPrinter) {
            mPrinter = std::make_unique<QPrinter>(QPrinterInfo::defaultPrinter(), QPrinter::HighResolution);
            mPrinter->setDocName(mTitle);
            mPrinter->setFullPage(false);
            mDevice = mPrinter.get();
        } else {
            // The pages are made in memory and written as one file when the document ends, so
            // that its name can be chosen then and the file is never seen half written.
            mBuffer.setBuffer(&mPdfBytes);
            if (!mBuffer.open(QIODevice::WriteOnly)) return;
            mPdf = std::make_unique<QPdfWriter>(&mBuffer);
            mPdf->setTitle(mTitle);
            mPdf->setCreator(QStringLiteral("LEXIVORN"));
            mPdf->setPageLayout(QPageLayout(LocalePaper(), QPageLayout::Portrait, QMarginsF(20, 15, 20, 15),
                                            QPageLayout::Millimeter));
            mDevice = mPdf.get();
        }
        mPainter = std::make_unique<QPainter>();
        if (!mPainter->begin(mDevice)) return;
        setUpFont();
        // Pages counted before the first line (a new page asked for first) are there too.
        for (int p = 1; p < mPage; ++p) mDevice->newPage();
        mState = State::Started;
    }

    // Liberation Mono at the largest size at which kColumns characters fit across the printable
    // area and kLines lines down it; lines are spaced evenly over the whole height.
    void setUpFont() {
        const double width = mDevice->width();
        const double height = mDevice->height();
        mLineHeight = height / QtPrintService::kLines;
        QFont font(QStringLiteral("Liberation Mono"));
        font.setStyleHint(QFont::Monospace);
        font.setFixedPitch(true);
        double points = 10;
        font.setPointSizeF(points);
        QFontMetricsF m(font, mDevice);
        points *=
            qMin(width / (QtPrintService::kColumns * m.horizontalAdvance(u'0')), mLineHeight / m.height());
        // Sizes are not quite linear once rounded to the device; shrink until it fits.
        for (int tries = 0; tries < 20; ++tries) {
            font.setPointSizeF(points);
            m = QFontMetricsF(font, mDevice);
            if (QtPrintService::kColumns * m.horizontalAdvance(u'0') <= width && m.height() <= mLineHeight)
                break;
            points *= 0.98;
        }
        mPainter->setFont(font);
        mPainter->setPen(Qt::black);
        mCharWidth = m.horizontalAdvance(u'0');
        mAscent = m.ascent();
    }

    PrintOutcome finishJob() {
        const bool ended = mPainter->end();
        mState = State::NotStarted;  // nothing left to undo in the destructor
        if (mPrinter) {
            const auto s = mPrinter->printerState();
            return ended && s != QPrinter::Error && s != QPrinter::Aborted ? PrintOutcome::Printed
                                                                           : PrintOutcome::Failed;
        }
        mPdf.reset();
        mBuffer.close();
        if (!ended || mPdfBytes.isEmpty()) return PrintOutcome::Failed;
        return mFixedPdfPath.isEmpty() ? writeFreeFile() : writeFixedFile();
    }

    // The pages go to the first print file name that nothing in the program directory has, so
    // an earlier print is never replaced, and through the writer that replaces nothing until
    // the whole file is there.
    PrintOutcome writeFreeFile() {
        if (AppPath(PrintFileName(0)).isEmpty()) return PrintOutcome::Failed;
        const QString name = FreePrintFileName();
        if (name.isEmpty()) return PrintOutcome::NoFreeFileName;
        if (!WriteAppFile(name, mPdfBytes)) return PrintOutcome::Failed;
        mPdfPath = AppPath(name);
        return PrintOutcome::WrittenToFile;
    }

    // A path the service was given: written whole or not at all.
    PrintOutcome writeFixedFile() {
        QSaveFile file(mFixedPdfPath);
        if (!file.open(QIODevice::WriteOnly) || file.write(mPdfBytes) != mPdfBytes.size() || !file.commit())
            return PrintOutcome::Failed;
        mPdfPath = mFixedPdfPath;
        return PrintOutcome::WrittenToFile;
    }

    QString mTitle;
    bool mToPrinter;
    QString mFixedPdfPath;
    QString mPdfPath;  // the file written

    QByteArray mPdfBytes;
    QBuffer mBuffer;
    std::unique_ptr<QPdfWriter> mPdf;
    std::unique_ptr<QPrinter> mPrinter;
    QPagedPaintDevice* mDevice = nullptr;
    std::unique_ptr<QPainter> mPainter;  // last: ends before the device goes

    State mState = State::NotStarted;
    bool mEnded = false;
    PrintOutcome mOutcome = PrintOutcome::NothingPrinted;
    int mPage = 1;
    int mLine = 0;  // lines already on the current page
    double mLineHeight = 0;
    double mCharWidth = 0;
    double mAscent = 0;
};

}  // namespace

QtPrintService::QtPrintService(Destination destination) : mDestination(destination) {}

std::unique_ptr<LinePrinter> QtPrintService::startDocument(const QString& title) {
    const bool toPrinter =
        mDestination == Destination::DefaultPrinter && !QPrinterInfo::defaultPrinter().isNull();
    return std::make_unique<QtLinePrinter>(title, toPrinter, toPrinter ? QString() : mPdfPath);
}

}  // namespace lexi::ui
