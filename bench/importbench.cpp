// lexi_importbench [FILE]: the import of a large glossary from each format it is exported to
// (CSV, TSV, TBX), beside the load of the same data file into the lists in the same run
// (target: each import within 2 x the load), then the cross-reference check of it, in this
// process and as `lexivorn --check FILE` from the start of the program to its end. Without
// FILE a glossary of 32,767 items is generated. Not a test: the figures depend on the machine.
//
// The import is timed as the program makes it, from the file's bytes in memory into an empty
// glossary: reading the file, every row through the editor's rules, the plan of the items, and
// the items in the lists. The journal entry it writes first is timed apart, since its sync
// costs what the disk takes.

#include <QBuffer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <cstdio>
#include <functional>
#include <vector>

#include "core/exchange.h"
#include "core/importer.h"
#include "core/journal.h"
#include "core/loader.h"
#include "core/model.h"
#include "core/state.h"
#include "core/xrefcheck.h"
#include "figures.h"
#include "glossarygen.h"

namespace {

constexpr int kRuns = 5;

// The best and the median of kRuns timed runs of work, after one that warms up.
lexibench::Figures Time(const std::function<void()>& work) {
    work();
    std::vector<double> times;
    for (int r = 0; r < kRuns; ++r) {
        QElapsedTimer clock;
        clock.start();
        work();
        times.push_back(lexibench::Ms(clock.nsecsElapsed()));
    }
    return lexibench::Summarise(times);
}

// A glossary's items put in the lists, as a load puts them there.
void IntoTheLists(QVector<lexi::GlossaryItem> items) {
    lexi::ResetState();
    lexi::gPrefs[0] = lexi::gDefaultPrefs;
    lexi::gItems = std::move(items);
    lexi::ExtractAllAcronyms();
    lexi::FillLists(false);
}

void Load(const QByteArray& file) { IntoTheLists(lexi::ParseGlossary(file).items); }

// The items an import of bytes makes in an empty glossary; how many rows it left out or changed.
lexi::ImportPlan Plan(lexi::ImportFormat format, const QByteArray& bytes) {
    const lexi::ImportFile read = lexi::ReadImportFile(format, bytes);
    QVector<lexi::CheckedRow> rows;
    rows.reserve(read.rows.size());
    for (const lexi::ImportRow& r : read.rows) rows << lexi::CheckImportRow(r, false);
    return lexi::PlanImport(QVector<lexi::GlossaryItem>(1), rows, lexi::DuplicateChoice::KeepExisting);
}

// Every token of an XML file read and dropped: the least a TBX import can take with this reader.
int ReadXmlTokens(const QByteArray& bytes) {
    QXmlStreamReader xml(bytes);
    int tokens = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        ++tokens;
    }
    return xml.hasError() ? -1 : tokens;
}

void Row(const char* what, const lexibench::Figures& f, double load) {
    std::printf("%-30s %9.1f ms (median %7.1f)  %5.2f x the load\n", what, f.best, f.median, f.best / load);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QByteArray file;
    QTemporaryDir dir;
    QString dataPath;
    if (argc > 1) {
        dataPath = QString::fromLocal8Bit(argv[1]);
        QFile f(dataPath);
        if (!f.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "lexi_importbench: cannot read %s\n", argv[1]);
            return 1;
        }
        file = f.readAll();
    } else {
        file = lexibench::MakeGlossary(lexibench::kDefaultItems, lexibench::kDefaultSeed);
        dataPath = dir.filePath(QStringLiteral("BENCH.TXT"));
        QFile f(dataPath);
        if (!f.open(QIODevice::WriteOnly) || f.write(file) != file.size()) {
            std::fprintf(stderr, "lexi_importbench: cannot write %s\n", qPrintable(dataPath));
            return 1;
        }
    }

    const lexibench::Figures load = Time([&] { Load(file); });
    const int items = int(lexi::gItems.size()) - 1;
    std::printf("%d items, %lld bytes\n", items, static_cast<long long>(file.size()));
    std::printf("%-30s %9.1f ms (median %7.1f)\n", "load into the lists", load.best, load.median);

    const std::pair<lexi::ExportFormat, lexi::ImportFormat> formats[] = {
        {lexi::ExportFormat::Csv, lexi::ImportFormat::Csv},
        {lexi::ExportFormat::Tsv, lexi::ImportFormat::Tsv},
        {lexi::ExportFormat::Tbx, lexi::ImportFormat::Tbx}};
    lexi::ExportHeader header;
    header.title = QStringLiteral("BENCH GLOSSARY");
    for (const auto& [exportFormat, importFormat] : formats) {
        Load(file);
        QBuffer exported;
        exported.open(QIODevice::WriteOnly);
        if (!lexi::WriteExport(exportFormat, header, exported)) return 1;
        const QByteArray bytes = exported.data();
        const QVector<lexi::GlossaryItem> before = lexi::gItems;

        lexi::ImportPlan plan;
        const lexibench::Figures import = Time([&] {
            plan = Plan(importFormat, bytes);
            IntoTheLists(plan.items);
        });
        const QString name = QStringLiteral("import ") + lexi::ExportFormatSuffix(exportFormat);
        Row(qPrintable(name), import, load.best);
        if (plan.added != items || !plan.notes.isEmpty())
            std::printf("  (%d of %d items, %d notes: not the same glossary)\n", plan.added, items,
                        int(plan.notes.size()));
        // Its parts, each timed on its own.
        lexi::ImportFile read;
        QVector<lexi::CheckedRow> rows;
        const lexibench::Figures reading = Time([&] { read = lexi::ReadImportFile(importFormat, bytes); });
        const lexibench::Figures rules = Time([&] {
            rows.clear();
            rows.reserve(read.rows.size());
            for (const lexi::ImportRow& r : read.rows) rows << lexi::CheckImportRow(r, false);
        });
        const lexibench::Figures planning = Time([&] {
            plan =
                lexi::PlanImport(QVector<lexi::GlossaryItem>(1), rows, lexi::DuplicateChoice::KeepExisting);
        });
        const lexibench::Figures lists = Time([&] { IntoTheLists(plan.items); });
        Row("  reading the file", reading, load.best);
        Row("  the editor's rules", rules, load.best);
        Row("  the plan of the items", planning, load.best);
        Row("  the items into the lists", lists, load.best);
        if (importFormat == lexi::ImportFormat::Tbx) {
            int tokens = 0;
            const lexibench::Figures xml = Time([&] { tokens = ReadXmlTokens(bytes); });
            Row("  QXmlStreamReader alone", xml, load.best);
            std::printf("    (%d tokens, nothing kept)\n", tokens);
            // The file read as one from another tool is: the rows made through QXmlStreamReader.
            lexi::ImportFile byReader;
            const lexibench::Figures reader = Time([&] { byReader = lexi::ReadTbxWithXmlReader(bytes); });
            Row("  read as another tool's file", reader, load.best);
        }
        const lexibench::Figures entry = Time([&] { (void)lexi::BatchEntry(before, plan.items); });
        Row("  its journal entry (in memory)", entry, load.best);
    }

    Load(file);
    lexi::XRefCheck check;
    const lexibench::Figures inProcess = Time([&] { check = lexi::CheckCrossReferences(); });
    std::printf("check, %d problems in %d references\n", int(check.problems.size()), check.references);
    Row("check of the loaded glossary", inProcess, load.best);
#ifdef LEXI_PROGRAM
    const lexibench::Figures command = Time([&] {
        QProcess p;
        p.setStandardOutputFile(QProcess::nullDevice());
        p.start(QStringLiteral(LEXI_PROGRAM), {QStringLiteral("--check"), dataPath});
        p.waitForFinished(-1);
    });
    Row("lexivorn --check FILE", command, load.best);
#endif
    return 0;
}
