// lexi_linebench: how long a glossary with one item line of 1 MiB takes to load and to display.
// The line holds 100,000 parentheses (50,000 pairs nested in one another), 100,000 single
// braces (50,000 cross-references) and 100,000 doubled braces (50,000 "{{" and 50,000 "}}"),
// the cases where a parser that searches the text again for every pair takes quadratic time.
// The target for each of the two is 50 ms. The figures go to stdout as a table; the exit
// code is 1 when a result was wrong (the work is checked as well as timed).
//
//   load     ParseGlossary, ExtractAllAcronyms and FillLists of the file's bytes (in memory,
//            nothing read from disk) with the default preference bytes
//   display  RemoveCrossReferences and UndoubleBraces of the long definition, as the main
//            window shows it with cross-references on the F-keys; and UndoubleBraces alone,
//            as it is shown with cross-references displayed as written

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSysInfo>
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

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1) {
        std::fprintf(stderr, "usage: lexi_linebench\n");
        return 2;
    }
    QCoreApplication app(argc, argv);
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
                          lexi::gItems[2].Definition.size() == kLineBytes - 12;
    good = good && loadGood;

    // Display.
    const QString definition = lexi::gItems[2].Definition;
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
    if (!good) std::fprintf(stderr, "lexi_linebench: a result was wrong\n");
    return good ? 0 : 1;
}
