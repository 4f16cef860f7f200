// A help file as the help box shows it and as it is printed: ReadHelpForDisplay with the
// program's limit and with a small one, and PrintHelpFile to a printer that records each line
// and page. The shown text is lines each after a CR LF, without control characters; a cut
// text is the whole text's beginning and ends with the note; the printed pages begin with
// their margin and each one that ends at a form feed has its own page number as footer.

#include <QTemporaryDir>

#include "core/helpfile.h"
#include "core/printing.h"
#include "core/state.h"
#include "core/text.h"
#include "fuzzing.h"

using lexifuzz::Show;

namespace {

const QString kHelpName = QStringLiteral("FUZZHELP.TXT");
const QString kTitle = QStringLiteral("  FUZZ  GLOSSARY  ");

class RecordingPrinter : public lexi::LinePrinter {
public:
    QVector<QStringList> pages{QStringList{}};  // each line, its column given by leading blanks
    void printLine() override { pages.last() << QString(); }
    void printAt(int column, const QString& text) override {
        FUZZ_CHECK(column >= 1, QString::number(column));
        pages.last() << QString(column - 1, u' ') + text;
    }
    void newPage() override { pages << QStringList{}; }
    int pageNumber() const override { return int(pages.size()); }
    lexi::PrintOutcome endDocument() override { return lexi::PrintOutcome::Printed; }
};

// The program directory: one for the whole run, in the temporary directory, removed at exit.
const QString& ProgramDirectory() {
    static QTemporaryDir dir;
    static const QString path = dir.path() + u'/';
    return path;
}

QStringList ShownLines(const QString& text) {
    FUZZ_CHECK(text.isEmpty() || text.startsWith(QStringLiteral("\r\n")), Show(text.left(40)));
    QStringList lines = text.split(QStringLiteral("\r\n"));
    lines.removeFirst();  // before the first line end
    for (const QString& line : lines)
        for (const QChar c : line)
            FUZZ_CHECK(c.unicode() >= 32 && !(c.unicode() >= 127 && c.unicode() < 160), Show(line));
    return lines;
}

void CheckDisplay() {
    const lexi::HelpText whole = lexi::ReadHelpForDisplay(kHelpName);
    FUZZ_CHECK(whole.ok && !whole.truncated, whole.text);
    const QStringList lines = ShownLines(whole.text);

    constexpr qsizetype kSmall = 200;
    const lexi::HelpText cut = lexi::ReadHelpForDisplay(kHelpName, kSmall);
    FUZZ_CHECK(cut.ok, cut.text);
    if (!cut.truncated) {
        FUZZ_CHECK(cut.text == whole.text, QString());
        return;
    }
    const QString note = QStringLiteral("\r\n") + lexi::HelpCutNote();
    FUZZ_CHECK(cut.text.endsWith(note), Show(cut.text.right(80)));
    const QString shown = cut.text.chopped(note.size());
    FUZZ_CHECK(shown.size() <= kSmall && whole.text.startsWith(shown), Show(shown));
    const QStringList first = ShownLines(shown);
    FUZZ_CHECK(first.size() < lines.size(), QString());
}

void CheckPrint() {
    RecordingPrinter printer;
    FUZZ_CHECK(lexi::PrintHelpFile(printer, kTitle, kHelpName) == lexi::HelpPrintResult::Done, QString());
    const QString title = lexi::TrimSpaces(kTitle);
    for (int p = 0; p < printer.pages.size(); ++p) {
        const QStringList& page = printer.pages[p];
        FUZZ_CHECK(page.size() >= 3 && page[0].isEmpty() && page[1].isEmpty() && page[2].isEmpty(),
                   QStringLiteral("page %1").arg(p + 1));
        for (const QString& line : page)
            for (const QChar c : line) FUZZ_CHECK(c.unicode() >= 32, Show(line));
        const QString footer = QString(37, u' ') + QStringLiteral("- %1 -").arg(p + 1);
        if (p + 1 < printer.pages.size())
            FUZZ_CHECK(page.last() == footer && page.size() >= 59, QStringLiteral("page %1").arg(p + 1));
    }
    const QStringList& first = printer.pages[0];
    FUZZ_CHECK(
        first.size() >= 5 && first[3] == QString(41 - title.size() / 2, u' ') + title && first[4].isEmpty(),
        Show(first.value(3)));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    lexi::ResetState();
    lexi::gAppDir = ProgramDirectory();
    QFile file(lexi::gAppDir + kHelpName);
    FUZZ_CHECK(file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
                   file.write(reinterpret_cast<const char*>(data), qint64(size)) == qint64(size),
               file.fileName());
    file.close();
    CheckDisplay();
    CheckPrint();
    return 0;
}
