// lexi_linebench: how long a glossary with one item line of 1 MiB takes to load and to display.
// The line holds 100,000 parentheses (50,000 pairs nested in one another), 100,000 single
// braces (50,000 cross-references) and 100,000 doubled braces (50,000 "{{" and 50,000 "}}"),
// the cases where a parser that searches the text again for every pair takes quadratic time.
// Built with the windows, it also shows definitions of one unbroken word (200 KB, 1 MB and
// 20 MB) and 1 MB of words in the real main window, where the text box's line layout takes
// time with the square of the longest run it cannot break, and starts the program with such
// an item selected. The target for each is 50 ms. The figures go to stdout as a table; the
// exit code is 1 when a result was wrong (the work is checked as well as timed).
//
//   load     ParseGlossary, ExtractAllAcronyms and FillLists of the file's bytes (in memory,
//            nothing read from disk) with the default preference bytes
//   display  RemoveCrossReferences and UndoubleBraces of the long definition, as the main
//            window shows it with cross-references on the F-keys; and UndoubleBraces alone,
//            as it is shown with cross-references displayed as written
//   window   (with the windows) from selecting the row to the definition box painted:
//            showCurrentTerm and a repaint of the box, for each long definition in turn;
//            and a start of the program whose only item is the 20 MB word, from the main
//            window's creation to its first paint

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSysInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <thread>
#include <vector>

#include "core/loader.h"
#include "core/model.h"
#include "core/ports.h"
#include "core/state.h"
#include "core/text.h"
#include "core/xref.h"
#include "figures.h"

#ifdef LEXI_LINEBENCH_WINDOW
#include <QApplication>
#include <QPlainTextEdit>
#include <QTextOption>

#include "browser/lexivorn.h"
#include "core/display.h"
#include "core/startup.h"
#include "ui/longtext.h"
#include "ui/sortedlistview.h"
#endif

namespace {

constexpr int kRuns = 9;
constexpr int kPairs = 50000;
constexpr qsizetype kLineBytes = qsizetype(1) << 20;
constexpr double kTargetMs = 50;

// Every question is answered OK; nothing else does anything.
class QuietPlatform : public lexi::Platform {
public:
    lexi::MsgAnswer messageBox(const lexi::MessageRequest& r) override {
        std::fprintf(stderr, "lexi_linebench: message box \"%s\": %s\n", qPrintable(r.title),
                     qPrintable(r.text));
        return lexi::MsgAnswer::Ok;
    }
    void beep() override {}
    void setBusyPointer(bool) override {}
    void processEvents() override {}
    [[noreturn]] void endProgram() override {
        std::fprintf(stderr, "lexi_linebench: the program would end here\n");
        std::exit(1);
    }
};

// The long line: the term, the nest of parentheses, then units of a cross-reference and a
// doubled-brace phrase, and words up to 1 MiB. Two short items stand around it.
QByteArray LongLine() {
    QByteArray line = "DEEP TERM - ";
    line += QByteArray(kPairs, '(') + "NEST" + QByteArray(kPairs, ')');
    for (int k = 0; k < kPairs; ++k) line += " {deep term} {{n}}";
    while (line.size() < kLineBytes) line += " filler";
    line.truncate(kLineBytes);
    line.back() = '.';  // no blank at the end, which the loader would trim
    return line;
}

QByteArray FileBytes(const QByteArray& longLine) {
    return QByteArray("ALPHA - The first item.\r\n") + longLine + "\r\nZULU - The last item (ZL).\r\n";
}

using lexibench::Figures;
using lexibench::Ms;
using lexibench::Summarise;

struct LoadTimes {
    double parse = 0, extract = 0, fill = 0, total = 0;
};

LoadTimes LoadOnce(const QByteArray& bytes) {
    lexi::ResetState();
    lexi::gPrefs[0] = lexi::gDefaultPrefs;  // term and definition acronyms go to listAcronym
    lexi::gPrefs[1] = lexi::gDefaultPrefs;
    lexi::GlossaryLists& L = lexi::Lists();
    L.listTerms.clear();
    L.listXRef.clear();
    L.listAcronym.clear();
    QElapsedTimer clock;
    clock.start();
    lexi::ParsedGlossary parsed = lexi::ParseGlossary(bytes);
    lexi::gItems = std::move(parsed.items);
    const qint64 t1 = clock.nsecsElapsed();
    lexi::ExtractAllAcronyms();
    const qint64 t2 = clock.nsecsElapsed();
    lexi::FillLists(false);
    const qint64 t3 = clock.nsecsElapsed();
    return {Ms(t1), Ms(t2 - t1), Ms(t3 - t2), Ms(t3)};
}

struct Shown {
    QString text;
    qsizetype refs = 0;
};

Shown DisplayWithFKeys(const QString& definition) {
    lexi::PreparedDefinition prepared = lexi::RemoveCrossReferences(definition);
    return {lexi::UndoubleBraces(std::move(prepared.text)), prepared.refs.size()};
}

QString Verdict(const Figures& f) {
    return f.median <= kTargetMs ? QStringLiteral("target: at most 50 ms: met")
                                 : QStringLiteral("target: at most 50 ms: NOT met");
}

void Print(const char* what, const Figures& f, const QString& note) {
    std::printf("  %-34s %9.2f ms %9.2f ms  %s\n", what, f.best, f.median, qPrintable(note));
}

#ifdef LEXI_LINEBENCH_WINDOW
// The long definitions shown in the window: the term, what it is, and its definition.
struct LongItem {
    QByteArray term;
    const char* what;
    QByteArray definition;
};

QVector<LongItem> LongItems() {
    QByteArray words;
    while (words.size() < kLineBytes) words += "filler ";
    words.truncate(kLineBytes);
    words.back() = '.';
    return {{"UNBROKEN A", "one unbroken word of 200 KB", QByteArray(200 * 1024, 'x')},
            {"UNBROKEN B", "one unbroken word of 1 MB", QByteArray(kLineBytes, 'x')},
            {"UNBROKEN C", "one unbroken word of 20 MB", QByteArray(20 * kLineBytes, 'x')},
            {"WORDS", "1 MB of words", words}};
}

bool WriteFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// The box shows the beginning of the definition, cut short with the note, wrapped at any
// character when the word cannot be broken; and a print takes the whole definition.
bool ShownRight(lexi::LexiVorn& w, const LongItem& item, bool unbroken) {
    const QString shown = w.txtDefinition->toPlainText();
    const QString whole = lexi::ui::WholeText(w.txtDefinition);
    const bool anywhere = w.txtDefinition->wordWrapMode() == QTextOption::WrapAnywhere;
    return shown.size() <= lexi::kDisplayLimit + 1 + lexi::DisplayCutNote().size() &&
           shown.endsWith(lexi::DisplayCutNote()) && anywhere == unbroken &&
           whole.size() == item.definition.size() &&
           whole.left(100) == QString::fromLatin1(item.definition.left(100));
}

// Each long definition shown in the real window, and a start with the 20 MB word selected.
bool WindowRuns(const QString& dirPath) {
    const QVector<LongItem> items = LongItems();
    QByteArray file = "ALPHA - The first item.\r\n";
    for (const LongItem& item : items) file += item.term + " - " + item.definition + "\r\n";
    if (!WriteFile(dirPath + QStringLiteral("/KORMATEX.TXT"), file)) return false;
    bool good = true;
    std::printf("\n  %-34s %12s %12s  %s\n", "window: select to painted", "best", "median", "note");
    {
        lexi::PrepareStart(dirPath + QStringLiteral("/"), QString());
        lexi::LexiVorn w;
        w.show();
        QApplication::processEvents();
        // Rows: 0 ALPHA, then the items in order.
        std::vector<std::vector<double>> times(items.size());
        for (int r = 0; r < kRuns + 1; ++r) {
            for (int k = 0; k < items.size(); ++k) {
                w.listTerms->setSelectedRow(0);
                w.showCurrentTerm();
                w.txtDefinition->viewport()->repaint();
                QElapsedTimer clock;
                clock.start();
                w.listTerms->setSelectedRow(k + 1);
                w.showCurrentTerm();
                w.txtDefinition->viewport()->repaint();
                const double ms = Ms(clock.nsecsElapsed());
                if (r > 0) times[k].push_back(ms);  // the first round warms up
                if (!ShownRight(w, items[k], k < 3)) good = false;
            }
        }
        for (int k = 0; k < items.size(); ++k) {
            const Figures f = Summarise(times[k]);
            Print(items[k].what, f,
                  QStringLiteral("%1 runs; ").arg(kRuns) + Verdict(f) + (good ? "" : "; WRONG RESULT"));
        }
    }
    // A start whose glossary is the 20 MB word alone: it is the row selected at start.
    if (!WriteFile(dirPath + QStringLiteral("/KORMATEX.TXT"),
                   items[2].term + " - " + items[2].definition + "\r\n"))
        return false;
    std::vector<double> starts;
    for (int r = 0; r < 3; ++r) {
        lexi::PrepareStart(dirPath + QStringLiteral("/"), QString());
        QElapsedTimer clock;
        clock.start();
        lexi::LexiVorn w;
        w.show();
        w.repaint();
        starts.push_back(Ms(clock.nsecsElapsed()));
        if (!ShownRight(w, items[2], true)) good = false;
    }
    const Figures f = Summarise(starts);
    std::printf("  %-34s %9.2f ms %9.2f ms  %s\n", "start, 20 MB word selected", f.best, f.median,
                "3 runs; main window created, loaded, shown and painted\n");
    return good;
}
#endif

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1) {
        std::fprintf(stderr, "usage: lexi_linebench\n");
        return 2;
    }
#ifdef LEXI_LINEBENCH_WINDOW
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
#else
    QCoreApplication app(argc, argv);
#endif
    QuietPlatform platform;
    lexi::SetPlatform(&platform);
    lexi::SetMainWindow(nullptr);

    const QByteArray line = LongLine();
    const QByteArray bytes = FileBytes(line);
    bool good = true;

    // Loading: one untimed warm-up, then the timed runs.
    LoadOnce(bytes);
    std::vector<double> total, parse, extract, fill;
    for (int r = 0; r < kRuns; ++r) {
        const LoadTimes t = LoadOnce(bytes);
        total.push_back(t.total);
        parse.push_back(t.parse);
        extract.push_back(t.extract);
        fill.push_back(t.fill);
    }
    const lexi::GlossaryLists& L = lexi::Lists();
    QStringList acronyms;
    for (int r = 0; r < L.listAcronym.count(); ++r) acronyms << L.listAcronym.text(r);
    const bool loadGood = lexi::gItems.size() == 4 && L.listTerms.count() == 3 &&
                          acronyms == QStringList{QStringLiteral(" NEST"), QStringLiteral(" ZL")} &&
                          lexi::gItems[2].definition().size() == kLineBytes - 12;
    good = good && loadGood;

    // Display.
    const QString definition = lexi::gItems[2].definition();
    DisplayWithFKeys(definition);
    std::vector<double> withKeys, asWritten;
    Shown shown;
    QString written;
    for (int r = 0; r < kRuns; ++r) {
        QElapsedTimer clock;
        clock.start();
        shown = DisplayWithFKeys(definition);
        withKeys.push_back(Ms(clock.nsecsElapsed()));
        clock.restart();
        written = lexi::UndoubleBraces(definition);
        asWritten.push_back(Ms(clock.nsecsElapsed()));
    }
    // Each unit " {deep term} {{n}}" is shown as " {n}": the reference and one of the blanks
    // around it are gone.
    const bool displayGood = shown.refs == kPairs && !shown.text.contains(QStringLiteral("deep term")) &&
                             shown.text.count(QStringLiteral(" {n}")) == kPairs &&
                             !shown.text.contains(QStringLiteral("{{")) &&
                             written.count(QStringLiteral(" {deep term} {n}")) == kPairs;
    good = good && displayGood;

    std::printf("LEXIVORN lexi_linebench\n");
    std::printf("  machine: %u cores, %s, Qt %s\n", std::thread::hardware_concurrency(),
                qPrintable(QSysInfo::prettyProductName()), qVersion());
    std::printf(
        "  line:    %lld bytes: %d nested pairs of parentheses, %d cross-references, %d \"{{\" and "
        "\"}}\"\n\n",
        static_cast<long long>(line.size()), kPairs, kPairs, kPairs);
    std::printf("  %-34s %12s %12s  %s\n", "measure", "best", "median", "note");
    const Figures load = Summarise(total);
    Print("load", load,
          QStringLiteral("%1 runs; ").arg(kRuns) + Verdict(load) + (loadGood ? "" : "; WRONG RESULT"));
    Print("  ParseGlossary", Summarise(parse), QString());
    Print("  ExtractAllAcronyms", Summarise(extract), QString());
    Print("  FillLists", Summarise(fill), QString());
    const Figures display = Summarise(withKeys);
    Print("display, cross-references on keys", display,
          QStringLiteral("RemoveCrossReferences + UndoubleBraces; ") + Verdict(display) +
              (displayGood ? "" : "; WRONG RESULT"));
    const Figures asIs = Summarise(asWritten);
    Print("display, as written", asIs, QStringLiteral("UndoubleBraces; ") + Verdict(asIs));
#ifdef LEXI_LINEBENCH_WINDOW
    {
        QTemporaryDir dir;
        if (!dir.isValid() || !WindowRuns(dir.path())) good = false;
    }
#endif
    if (!good) std::fprintf(stderr, "lexi_linebench: a result was wrong\n");
    return good ? 0 : 1;
}
