#include "helpfile.h"

#include <QByteArray>
#include <QFile>

#include "files.h"
#include "printing.h"
#include "state.h"
#include "text.h"

namespace lexi {

namespace {

constexpr qint64 kChunkBytes = 64 * 1024;
constexpr char kCtrlZ = 26;
constexpr char16_t kFormFeed = 12;
constexpr int kTabWidth = 8;

// The lines of a help file, read a chunk at a time.
class HelpLineReader {
public:
    // False when the name is not usable or the file cannot be opened.
    bool open(const QString& helpFile) {
        if (!FileExists(helpFile)) return false;
        mFile.setFileName(AppPath(helpFile));
        return mFile.open(QIODevice::ReadOnly);
    }

    // The next line without its line end; false when no line is left (or reading failed).
    bool next(QByteArray& line) {
        line.clear();
        bool any = false;
        for (;;) {
            if (mPos >= mBuf.size() && !fill()) {
                takeMark(line);
                return any;
            }
            const char* data = mBuf.constData();
            qsizetype i = mPos;
            const qsizetype room = kHelpMaxLineBytes - line.size();
            const qsizetype stop = qMin(mBuf.size(), mPos + room);
            while (i < stop && data[i] != '\r' && data[i] != '\n') ++i;
            line.append(data + mPos, i - mPos);
            any = true;
            mPos = i;
            if (i == stop && line.size() < kHelpMaxLineBytes) continue;
            // A line cut at the greatest length still owns the line end that follows it.
            skipLineEnd();
            takeMark(line);
            return true;
        }
    }

    // No line is left.
    bool atEnd() { return mPos >= mBuf.size() && !fill(); }
    bool failed() const { return mFailed; }
    // The file began with the UTF-8 byte-order mark (known once the first line is read).
    bool utf8() const { return mUtf8; }

private:
    // The mark at the start of the first line is not text.
    void takeMark(QByteArray& line) {
        if (mFirst && StartsWithUtf8Mark(line)) {
            mUtf8 = true;
            line.remove(0, 3);
        }
        mFirst = false;
    }

    // Passes over one CR LF, LF or CR at the reading position, if there is one; a CR LF may
    // be split between two chunks.
    void skipLineEnd() {
        if (mPos >= mBuf.size() && !fill()) return;
        const char c = mBuf.at(mPos);
        if (c != '\r' && c != '\n') return;
        ++mPos;
        if (c == '\r' && (mPos < mBuf.size() || fill()) && mBuf.at(mPos) == '\n') ++mPos;
    }

    // The next chunk, cut at a Ctrl-Z; false when the text has ended.
    bool fill() {
        mBuf.clear();
        mPos = 0;
        if (mStopped) return false;
        mBuf = mFile.read(kChunkBytes);
        if (mFile.error() != QFileDevice::NoError) {
            mFailed = true;
            mStopped = true;
            mBuf.clear();
            return false;
        }
        if (mBuf.isEmpty()) {
            mStopped = true;
            return false;
        }
        const qsizetype z = mBuf.indexOf(kCtrlZ);
        if (z >= 0) {
            mBuf.truncate(z);
            mStopped = true;
        }
        return !mBuf.isEmpty();
    }

    QFile mFile;
    QByteArray mBuf;
    bool mFirst = true;
    bool mUtf8 = false;
    qsizetype mPos = 0;
    bool mStopped = false;
    bool mFailed = false;
};

// A line as it is shown or printed: form feeds left out (reported through formFeed), tabs
// expanded, any other control character a space.
QString CleanLine(const QByteArray& raw, bool* formFeed, bool utf8) {
    const QString text = utf8 ? QString::fromUtf8(raw) : DecodeCp1252(raw);
    QString out;
    out.reserve(text.size());
    *formFeed = false;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == kFormFeed) {
            *formFeed = true;
        } else if (u == u'\t') {
            out.append(QString(kTabWidth - out.size() % kTabWidth, u' '));
        } else if (u < 32 || (u >= 127 && u < 160)) {
            out.append(u' ');
        } else {
            out.append(c);
        }
    }
    return out;
}

constexpr int kTextColumn = 5;
constexpr int kFooterColumn = 38;
constexpr int kLastFillLine = 57;

void PrintMargin(LinePrinter& printer, int& counter) {
    for (int i = 0; i < 3; ++i) printer.printLine();
    counter += 3;
}

}  // namespace

QString HelpCutNote() {
    return QStringLiteral(" ... the rest of this help file is not shown here; it is printed in full.");
}

QString HelpNotFoundText(const QString& helpFile) {
    return QStringLiteral(" ERROR:-  help file ") + helpFile + QStringLiteral(" not found.");
}

HelpText ReadHelpForDisplay(const QString& helpFile, qsizetype limit) {
    HelpText result;
    HelpLineReader reader;
    if (!reader.open(helpFile)) {
        result.text = HelpNotFoundText(helpFile);
        return result;
    }
    QString text;
    QByteArray raw;
    bool formFeed = false;
    while (reader.next(raw)) {
        const QString line = CleanLine(raw, &formFeed, reader.utf8());
        if (text.size() + gCRLF.size() + line.size() > limit) {
            result.truncated = true;
            text += gCRLF + HelpCutNote();
            break;
        }
        text += gCRLF + line;
    }
    if (reader.failed()) {
        result.text = HelpNotFoundText(helpFile);
        return result;
    }
    result.ok = true;
    result.text = std::move(text);
    return result;
}

HelpPrintResult PrintHelpFile(LinePrinter& printer, const QString& title, const QString& helpFile) {
    HelpLineReader reader;
    if (!reader.open(helpFile)) return HelpPrintResult::NotFound;

    int counter = 0;
    PrintMargin(printer, counter);
    // Columns count from 1, so the title follows its 41 - length \ 2 spaces at one column more.
    const QString t = TrimSpaces(title);
    printer.printAt(1 + qMax<qsizetype>(0, 41 - t.size() / 2), t);
    printer.printLine();
    counter += 2;

    QByteArray raw;
    bool formFeed = false;
    while (reader.next(raw)) {
        const QString line = CleanLine(raw, &formFeed, reader.utf8());
        if (!formFeed) {
            if (line.isEmpty())
                printer.printLine();
            else
                printer.printAt(kTextColumn, line);
            ++counter;
            continue;
        }
        printer.printLine();
        ++counter;
        for (int i = counter; i <= kLastFillLine; ++i) printer.printLine();
        printer.printAt(kFooterColumn,
                        QStringLiteral("- ") + QString::number(printer.pageNumber()) + QStringLiteral(" -"));
        if (reader.atEnd()) break;
        printer.newPage();
        counter = 0;
        PrintMargin(printer, counter);
    }
    return reader.failed() ? HelpPrintResult::ReadError : HelpPrintResult::Done;
}

}  // namespace lexi
