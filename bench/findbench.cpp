// lexi_findbench: finding items by the words of their terms and definitions, on the generated
// 32,767-item glossary (or the data file given). The word index built from a snapshot of the
// items, 7 times, and 7 times on its own thread as the find window builds it when it is shown
// (from the start to the moment a search may use it: the longest a first search can wait); its
// size, and the memory (VmRSS) before the window opens, after its first search and after it is
// closed, with the peak between. Then 1,000 queries of one to four words taken from the items,
// typed one character at a time: each keystroke from the new text to the filled result model
// (the words of the text, the ranked search, the count, the model's rows), and beside it the
// excerpts of the first 20 rows (what the list shows first) and of all the rows listed. The
// results of every query are checked against a plain reading of every item.
// Targets: a keystroke at most 5 ms median and 20 ms worst; the first search waits at most
// 50 ms, the build itself at most 40 ms (medians). Exit 0 when met, 1 when not or on a wrong result, 2 on a
// wrong command line.

#include <malloc.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "core/findindex.h"
#include "core/loader.h"
#include "core/model.h"
#include "core/state.h"
#include "core/text.h"
#include "figures.h"
#include "glossarygen.h"

namespace {

using lexibench::Figures;
using lexibench::Ms;
using lexibench::Summarise;

constexpr int kBuildRuns = 7;
constexpr int kQueries = 1000;
constexpr int kListed = 500;
constexpr int kFirstRows = 20;

long StatusKb(const char* field) {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    const QByteArray key = QByteArray(field) + ':';
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(key)) return line.mid(key.size()).trimmed().split(' ').value(0).toLong();
    return -1;
}

bool ResetPeakMemory() {
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    return f.open(QIODevice::WriteOnly) && f.write("5") == 1;
}

struct Spread {
    double median = 0, p99 = 0, worst = 0;
};

Spread SpreadOf(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return {n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2, v[std::min(n - 1, n * 99 / 100)], v.back()};
}

void Row(const char* what, const Spread& s, const char* note) {
    std::printf("  %-44s %9.3f ms %9.3f ms %9.3f ms  %s\n", what, s.median, s.p99, s.worst, note);
}

// The words of an item as a reader would type them: letters and digits, in lower case.
QStringList TypableWords(const QString& text) {
    QStringList words;
    QString w;
    for (QChar c : text + u' ') {
        if (c.isLetterOrNumber()) {
            w += c.toLower();
        } else if (!w.isEmpty()) {
            words.push_back(w);
            w.clear();
        }
    }
    return words;
}

// The items whose term or definition holds every word, read item by item.
int PlainCount(const QStringList& words) {
    int n = 0;
    for (int i = 1; i < lexi::gItems.size(); ++i) {
        const QString text = lexi::gItems[i].term() + u' ' + lexi::gItems[i].definition();
        const QVector<lexi::WordHit> hits = lexi::FindWordHits(text, words);
        bool all = true;
        for (const QString& w : words) {
            bool held = false;
            for (const lexi::WordHit& h : hits)
                if (lexi::FoldForFind(QStringView(text).mid(h.start, h.length)).startsWith(w)) held = true;
            all = all && held;
        }
        n += all ? 1 : 0;
    }
    return n;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc > 2) {
        std::fprintf(stderr, "usage: lexi_findbench [DATAFILE]\n");
        return 2;
    }
    QByteArray bytes;
    if (argc == 2) {
        QFile f(QString::fromLocal8Bit(argv[1]));
        if (!f.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "lexi_findbench: cannot read %s\n", argv[1]);
            return 1;
        }
        bytes = f.readAll();
    } else {
        bytes = lexibench::MakeGlossary(lexibench::kDefaultItems, lexibench::kDefaultSeed);
    }
    lexi::ResetState();
    lexi::gPrefs[0] = lexi::gDefaultPrefs;
    lexi::gPrefs[1] = lexi::gDefaultPrefs;
    {
        lexi::ParsedGlossary parsed = lexi::ParseGlossary(bytes);
        lexi::gItems = std::move(parsed.items);
    }
    lexi::ExtractAllAcronyms();
    lexi::FillLists(false);
    const int items = int(lexi::gItems.size()) - 1;
    std::printf("  file: %s, %lld bytes, %d items\n\n", argc == 2 ? argv[1] : "generated (seed 1)",
                static_cast<long long>(bytes.size()), items);
    const qsizetype fileBytes = bytes.size();
    bytes.clear();
    bytes.squeeze();

    // As the window builds it when it is shown (first, so that nothing freed before counts),
    // the first search, and the window closed: the memory at each step.
    malloc_trim(0);
    const long rssBefore = StatusKb("VmRSS");
    const bool peakReset = ResetPeakMemory();
    QElapsedTimer waited;
    waited.start();
    auto background = std::make_unique<lexi::BackgroundFindIndex>(lexi::SnapshotItems(lexi::gItems));
    const double started = Ms(waited.nsecsElapsed());
    const lexi::FindIndex& firstIndex = background->index();
    std::vector<double> waits{Ms(waited.nsecsElapsed())};
    const lexi::FindResults firstFound = firstIndex.search(lexi::FindWords(u"a"), lexi::gItems, kListed);
    const std::size_t indexBytes = firstIndex.memoryBytes();
    const int indexWords = firstIndex.wordCount();
    const std::size_t indexPostings = firstIndex.postingCount();
    const long rssOpen = StatusKb("VmRSS");
    const long peak = StatusKb("VmHWM");
    background.reset();
    const long rssClosed = StatusKb("VmRSS");

    // Then on this thread, repeated.
    for (int k = 1; k < kBuildRuns; ++k) {
        QElapsedTimer t;
        t.start();
        lexi::BackgroundFindIndex again(lexi::SnapshotItems(lexi::gItems));
        again.index();
        waits.push_back(Ms(t.nsecsElapsed()));
    }
    std::vector<double> builds, snapshots;
    for (int k = 0; k < kBuildRuns; ++k) {
        QElapsedTimer t;
        t.start();
        const lexi::FindSnapshot snapshot = lexi::SnapshotItems(lexi::gItems);
        snapshots.push_back(Ms(t.nsecsElapsed()));
        const lexi::FindIndex index(snapshot);
        builds.push_back(Ms(t.nsecsElapsed()));
    }
    // The queries: one to four words of a random item, typed with a space between them.
    std::uint64_t s = 0xF1DDull;
    auto rnd = [&s](int n) {
        s = s * 6364136223846793005ull + 1442695040888963407ull;
        return int((s >> 33) % std::uint64_t(n));
    };
    std::vector<QString> queries;
    while (int(queries.size()) < kQueries) {
        const lexi::GlossaryItem& it = lexi::gItems[1 + rnd(items)];
        const QStringList words = TypableWords(it.term() + u' ' + it.definition());
        if (words.isEmpty()) continue;
        const int n = std::min<int>(1 + rnd(4), int(words.size()));
        const int from = rnd(int(words.size()) - n + 1);
        queries.push_back(words.mid(from, n).join(u' '));
    }

    const lexi::FindIndex index(lexi::SnapshotItems(lexi::gItems));
    lexi::FindResultModel model;
    std::vector<double> keys, withFirst, withAll;
    int wrong = 0, checked = 0;
    long keystrokes = 0;
    for (const QString& q : queries) {
        for (qsizetype len = 1; len <= q.size(); ++len) {
            const QString text = q.left(len);
            QElapsedTimer t;
            t.start();
            lexi::FindResults r = index.search(lexi::FindWords(text), lexi::gItems, kListed);
            const QString count = lexi::FoundCountText(r);
            model.setResults(std::move(r));
            keys.push_back(Ms(t.nsecsElapsed()));
            const int rows = model.rowCount();
            for (int row = 0; row < std::min(rows, kFirstRows); ++row) model.index(row, 1).data();
            withFirst.push_back(Ms(t.nsecsElapsed()));
            for (int row = kFirstRows; row < rows; ++row) model.index(row, 1).data();
            withAll.push_back(Ms(t.nsecsElapsed()));
            ++keystrokes;
            if (count.isEmpty() && !lexi::FindWords(text).isEmpty()) ++wrong;
        }
        // Every query's final text read the plain way, for the tenth of them (the reading is slow).
        if (checked * 10 < int(&q - queries.data()) + 1) {
            ++checked;
            if (PlainCount(model.results().words) != model.results().total) {
                ++wrong;
                std::fprintf(stderr, "lexi_findbench: wrong count for \"%s\"\n", qPrintable(q));
            }
        }
    }

    std::printf("  %-44s %9s    %9s\n", "index", "best", "median");
    const Figures b = Summarise(builds), sn = Summarise(snapshots);
    std::printf("  %-44s %9.3f ms %9.3f ms  %d runs\n", "snapshot of the items", sn.best, sn.median,
                kBuildRuns);
    std::printf("  %-44s %9.3f ms %9.3f ms  %d runs, snapshot included; target: at most 40 ms\n", "build",
                b.best, b.median, kBuildRuns);
    const Figures w = Summarise(waits);
    std::printf("  %-44s %9.3f ms %9.3f ms  %d runs, the first started in %.3f ms; target: at most 50 ms\n",
                "on its own thread, to ready", w.best, w.median, kBuildRuns, started);
    std::printf("  %-44s %9.1f MB               %.0f %% of the file; %d words, %zu postings\n", "index size",
                double(indexBytes) / 1e6, 100.0 * double(indexBytes) / double(fileBytes), indexWords,
                indexPostings);
    std::printf("\n  %-44s %9s    %9s\n", "memory (VmRSS)", "", "above before");
    std::printf("  %-44s %9.1f MB\n", "before opening", double(rssBefore) / 1e3);
    std::printf("  %-44s %9.1f MB %9.1f MB  %lld items found for \"a\"\n", "after the first search",
                double(rssOpen) / 1e3, double(rssOpen - rssBefore) / 1e3,
                static_cast<long long>(firstFound.total));
    std::printf("  %-44s %9.1f MB %9.1f MB\n", "after closing", double(rssClosed) / 1e3,
                double(rssClosed - rssBefore) / 1e3);
    if (peakReset)
        std::printf("  %-44s %9.1f MB %9.1f MB  VmHWM\n", "peak while open", double(peak) / 1e3,
                    double(peak - rssBefore) / 1e3);
    std::printf("\n  %-44s %9s    %9s    %9s\n", "keystroke", "median", "99th", "worst");
    Row("new text to the filled result model", SpreadOf(keys), "target: 5 ms median, 20 ms worst");
    Row("  and the excerpts of the first 20 rows", SpreadOf(withFirst), "");
    Row("  and the excerpts of every row listed", SpreadOf(withAll), "for reference");
    std::printf("\n  %d queries, %ld keystrokes, %d checked by a plain reading, %d wrong\n", kQueries,
                keystrokes, checked, wrong);
    const Spread k = SpreadOf(keys);
    const bool met = k.median <= 5 && k.worst <= 20 && w.median <= 50 && b.median <= 40;
    std::printf("  targets: %s\n", met ? "met" : "NOT met");
    return wrong == 0 && met ? 0 : 1;
}
