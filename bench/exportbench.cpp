// lexi_exportbench [FILE]: the export of a large glossary in each format, beside its load into
// the lists in the same run (target: each export within 2 x the load, medians), then the
// exported web page in headless Chromium (bench/pagebench.js: its opening and each keystroke
// of a search, target at most 100 ms). Without FILE a glossary of 32,767 items is generated.
// Not a test: the figures depend on the machine. Exit 0 when every target is met. With
// LEXI_EXPORT_DIR set the exports are written into that directory and kept there (to compare
// them with those of another version), otherwise into a temporary one.

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cstdio>
#include <vector>

#include "core/exchange.h"
#include "core/loader.h"
#include "core/model.h"
#include "core/sortedlist.h"
#include "core/state.h"
#include "core/xref.h"
#include "figures.h"
#include "glossarygen.h"

namespace {

using lexibench::Figures;
using lexibench::Ms;
using lexibench::Summarise;

constexpr int kRuns = 7;

double LoadOnce(const QByteArray& file) {
    QElapsedTimer clock;
    clock.start();
    lexi::ResetState();
    lexi::gPrefs[0] = lexi::gDefaultPrefs;
    lexi::gItems = lexi::ParseGlossary(file).items;
    lexi::ExtractAllAcronyms();
    lexi::FillLists(false);
    return Ms(clock.nsecsElapsed());
}

// One warm-up, then kRuns timed runs of f (which returns false on a failure).
template <typename F>
std::optional<Figures> Timed(F f) {
    std::vector<double> times;
    for (int r = 0; r <= kRuns; ++r) {
        QElapsedTimer clock;
        clock.start();
        if (!f()) return std::nullopt;
        if (r > 0) times.push_back(Ms(clock.nsecsElapsed()));
    }
    return Summarise(times);
}

void Row(const char* what, const Figures& f, const char* note) {
    std::printf("  %-30s %9.1f ms %9.1f ms  %s\n", what, f.best, f.median, note);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir temporary;
    const QDir dir(qEnvironmentVariableIsSet("LEXI_EXPORT_DIR") ? qEnvironmentVariable("LEXI_EXPORT_DIR")
                                                                : temporary.path());
    QByteArray file;
    if (argc > 1) {
        QFile f(QString::fromLocal8Bit(argv[1]));
        if (!f.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "lexi_exportbench: cannot read %s\n", argv[1]);
            return 1;
        }
        file = f.readAll();
    } else {
        file = lexibench::MakeGlossary(lexibench::kDefaultItems, lexibench::kDefaultSeed);
    }
    // The load as the program does it, from the bytes in memory (a read from the page cache
    // adds a few milliseconds).
    const Figures load = *Timed([&file] { return LoadOnce(file) >= 0; });
    std::printf("  %d items, %lld bytes, in %s\n\n", int(lexi::gItems.size()) - 1,
                static_cast<long long>(file.size()), qPrintable(dir.path()));
    std::printf("  %-30s %12s %12s\n", "measure", "best", "median");
    Row("load into the lists", load, "parse, acronyms, fill; the measure of the targets");

    // What the two formats that link the items spend on finding where each reference lands.
    int refs = 0;
    const Figures lookups = *Timed([&refs] {
        refs = 0;
        for (int i = 1; i < lexi::gItems.size(); ++i)
            for (const QString& r : lexi::RemoveCrossReferences(lexi::gItems[i].definition()).refs) {
                refs += lexi::CrossReferenceRow(r) >= 0;
            }
        return true;
    });
    char note[160];
    std::snprintf(note, sizeof note, "CrossReferenceRow of all %d, with decoding (TBX, HTML)", refs);
    Row("cross-reference lookups", lookups, note);
    // The same references resolved all at once, as the exports and the check resolve them;
    // each must land on the row of its own lookup.
    QStringList raws;
    for (int i = 1; i < lexi::gItems.size(); ++i)
        raws << lexi::RemoveCrossReferences(lexi::gItems[i].definition()).refs;
    QVector<int> rows;
    const Figures batch = *Timed([&raws, &rows] {
        rows = lexi::CrossReferenceRows(raws);
        return true;
    });
    for (qsizetype k = 0; k < raws.size(); ++k)
        if (rows[k] != lexi::CrossReferenceRow(raws[k])) {
            std::fprintf(stderr, "lexi_exportbench: {%s} lands on row %d in the batch, %d alone\n",
                         qPrintable(raws[k]), rows[k], lexi::CrossReferenceRow(raws[k]));
            return 1;
        }
    Row("  the same in one batch", batch, "CrossReferenceRows of the decoded texts, each landing the same");

    lexi::ExportHeader header;
    header.title = QStringLiteral("BENCH GLOSSARY");
    QString htmlPath;
    bool met = true;
    for (const auto format : {lexi::ExportFormat::Csv, lexi::ExportFormat::Tsv, lexi::ExportFormat::Tbx,
                              lexi::ExportFormat::Html}) {
        const QString suffix = lexi::ExportFormatSuffix(format);
        const QString path = dir.filePath(QStringLiteral("bench.") + suffix);
        QString failure;
        const std::optional<Figures> toFile = Timed([&] {
            failure = lexi::ExportToFile(format, header, path, QString());
            return failure.isEmpty();
        });
        if (!toFile) {
            std::fprintf(stderr, "lexi_exportbench: %s\n", qPrintable(failure));
            return 1;
        }
        QByteArray bytes;
        bytes.reserve(QFileInfo(path).size() + 1024);
        const Figures inMemory = *Timed([&] {
            bytes.clear();
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            return lexi::WriteExport(format, header, buffer);
        });
        const double ratio = toFile->median / load.median;
        met = met && ratio <= 2;
        std::snprintf(note, sizeof note, "%5.2f x the load: %s (%lld bytes)", ratio,
                      ratio <= 2 ? "met" : "NOT MET", static_cast<long long>(QFileInfo(path).size()));
        Row(qPrintable(QStringLiteral("export ") + suffix + QStringLiteral(" to a file")), *toFile, note);
        Row("  of which built in memory", inMemory, "WriteExport into a buffer of the size needed");
        if (format == lexi::ExportFormat::Html) htmlPath = path;
    }
    std::printf("\n  target: each export (median, written and synced) within 2 x the load: %s\n\n",
                met ? "met" : "NOT MET");
    std::fflush(stdout);

    // The page in Chromium, when the test tools are installed (scripts/deps.sh).
    const QString node = QStandardPaths::findExecutable(QStringLiteral("node"));
    const QString script = QStringLiteral(LEXI_SOURCE_DIR "/bench/pagebench.js");
    if (node.isEmpty()) {
        std::printf("  web page: node is missing, not measured\n");
        return met ? 0 : 1;
    }
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedChannels);
    p.start(node, {script, htmlPath});
    if (!p.waitForFinished(600000)) {
        p.kill();
        std::fprintf(stderr, "lexi_exportbench: the web page measurement did not finish\n");
        return 1;
    }
    return met && p.exitCode() == 0 ? 0 : 1;
}
