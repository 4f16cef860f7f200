// lexi_exportbench [FILE]: the export of a large glossary in each format, beside its load into
// the lists (target: each export within 2 x the load), then the exported web page's filtering
// in headless Chromium (bench/htmlfilter.js: target at most 100 ms a keystroke). Without FILE
// a glossary of 32,767 items is generated. Not a test: the figures depend on the machine.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "core/exchange.h"
#include "core/loader.h"
#include "core/model.h"
#include "core/state.h"
#include "glossarygen.h"

namespace {

constexpr int kRuns = 5;

double Best(std::vector<double> v) { return *std::min_element(v.begin(), v.end()); }

double LoadOnce(const QByteArray& file) {
    QElapsedTimer clock;
    clock.start();
    lexi::ResetState();
    lexi::gPrefs[0] = lexi::gDefaultPrefs;
    lexi::gItems = lexi::ParseGlossary(file).items;
    lexi::ExtractAllAcronyms();
    lexi::FillLists(false);
    return clock.nsecsElapsed() / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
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
    // adds a few milliseconds), one warm-up first.
    LoadOnce(file);
    std::vector<double> loads;
    for (int r = 0; r < kRuns; ++r) loads.push_back(LoadOnce(file));
    const double load = Best(loads);
    std::printf("%d items, %lld bytes\n", int(lexi::gItems.size()) - 1, static_cast<long long>(file.size()));
    std::printf("%-28s %9.1f ms\n", "load into the lists (best)", load);

    lexi::ExportHeader header;
    header.title = QStringLiteral("BENCH GLOSSARY");
    QString htmlPath;
    for (const auto format : {lexi::ExportFormat::Csv, lexi::ExportFormat::Tsv, lexi::ExportFormat::Tbx,
                              lexi::ExportFormat::Html}) {
        const QString path = dir.filePath(QStringLiteral("bench.") + lexi::ExportFormatSuffix(format));
        std::vector<double> times;
        for (int r = 0; r <= kRuns; ++r) {
            QElapsedTimer clock;
            clock.start();
            const QString failure = lexi::ExportToFile(format, header, path, QString());
            if (!failure.isEmpty()) {
                std::fprintf(stderr, "lexi_exportbench: %s\n", qPrintable(failure));
                return 1;
            }
            if (r > 0) times.push_back(clock.nsecsElapsed() / 1e6);  // the first run warms up
        }
        const double t = Best(times);
        std::printf("export %-21s %9.1f ms  %5.2f x the load  (%lld bytes)\n",
                    qPrintable(lexi::ExportFormatSuffix(format)), t, t / load,
                    static_cast<long long>(QFileInfo(path).size()));
        if (format == lexi::ExportFormat::Html) htmlPath = path;
    }
    std::fflush(stdout);

    // The page in Chromium, when the test tools are installed (scripts/deps.sh).
    const QString node = QStandardPaths::findExecutable(QStringLiteral("node"));
    const QString script = QStringLiteral(LEXI_SOURCE_DIR "/bench/htmlfilter.js");
    if (node.isEmpty()) {
        std::printf("web page: node is missing, not measured\n");
        return 0;
    }
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedChannels);
    p.start(node, {script, htmlPath});
    if (!p.waitForFinished(300000)) {
        p.kill();
        std::fprintf(stderr, "lexi_exportbench: the web page measurement did not finish\n");
        return 1;
    }
    return p.exitCode();
}
