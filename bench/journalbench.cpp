// lexi_journalbench: what the journal of accepted edits costs. In a temporary program directory
// (or the directory given as the first argument, to measure another disk): appending the entry
// of one accepted revise of an item of 4 KB (its term and definition before and after) and
// syncing it, 500 times after 10 untimed appends, each through a journal that grows as it does
// in a session; then the first append, which makes the file and syncs the directory too, 50
// times. Beside it the hash of a 12 MB data file that the header takes when edit mode begins,
// with FNV-1a (what the journal uses) and, for comparison, the hashes Qt offers. Target: the
// median append at most 5 ms. Exit 0 when met, 1 when not or on a failure.

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>
#include <vector>

#include "core/journal.h"
#include "core/state.h"
#include "figures.h"

namespace {

using lexibench::Figures;
using lexibench::Ms;
using lexibench::Summarise;

void Row(const char* what, const Figures& f, const char* note) {
    std::printf("  %-40s %9.3f ms %9.3f ms  %s\n", what, f.best, f.median, note);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // A directory of its own under DIRECTORY (or the system's temporary one); QTemporaryDir
    // puts random characters in place of the Xs.
    const QString under = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::tempPath();
    QTemporaryDir dir(under + QStringLiteral("/journalbench-XXXXXX"));
    if (!dir.isValid()) return 1;
    lexi::ResetState();
    lexi::gAppDir = dir.path() + u'/';
    const QString data = QStringLiteral("BENCH.TXT");

    // An item of 4 KB: a term of 40 characters and a definition of the rest.
    QVector<lexi::GlossaryItem> items(2);
    items[1].setTerm(u' ' + QString(39, u'T'));
    items[1].setDefinition(QString(4096 - 40, u'd'));
    const QString revised = QString(4096 - 40, u'r');
    const lexi::JournalEntry entry = lexi::ReviseEntry(items, 1, items[1].term(), revised);
    const qsizetype entrySize = lexi::EntryBytes(entry).size();
    const lexi::JournalHeader header{data, 12074811, 0x1234, 0};

    std::vector<double> appends;
    {
        lexi::JournalWriter writer(header);
        for (int i = 0; i < 510; ++i) {
            QElapsedTimer t;
            t.start();
            if (writer.append(entry) != lexi::JournalWrite::Written) return 1;
            if (i >= 10) appends.push_back(Ms(t.nsecsElapsed()));
        }
    }
    std::vector<double> firsts;
    for (int i = 0; i < 50; ++i) {
        if (!lexi::RemoveJournal(data)) return 1;
        lexi::JournalWriter writer(header);
        QElapsedTimer t;
        t.start();
        if (writer.append(entry) != lexi::JournalWrite::Written) return 1;
        firsts.push_back(Ms(t.nsecsElapsed()));
    }
    lexi::RemoveJournal(data);

    QByteArray file(12074811, Qt::Uninitialized);
    for (qsizetype i = 0; i < file.size(); ++i) file[i] = char((i * 131 + 7) & 0xFF);
    auto timeHash = [&file](auto&& hash) {
        std::vector<double> v;
        for (int i = 0; i < 7; ++i) {
            QElapsedTimer t;
            t.start();
            hash(file);
            v.push_back(Ms(t.nsecsElapsed()));
        }
        return Summarise(v);
    };
    volatile std::uint64_t sink = 0;

    std::printf("  directory: %s\n  entry: %lld bytes (a revise of an item of 4,096 bytes)\n\n",
                qPrintable(dir.path()), static_cast<long long>(entrySize));
    std::printf("  %-40s %12s %12s  %s\n", "measure", "best", "median", "note");
    const Figures append = Summarise(appends);
    Row("append one entry and sync", append, "500 runs, journal growing");
    Row("first append: make, sync file and dir", Summarise(firsts), "50 runs");
    Row("header hash, FNV-1a 64 (used)",
        timeHash([&sink](const QByteArray& b) { sink = sink + lexi::Fnv1a64(b); }),
        "12,074,811 bytes, 7 runs");
    const std::pair<const char*, QCryptographicHash::Algorithm> others[] = {
        {"  SHA-256, for comparison", QCryptographicHash::Sha256},
        {"  SHA-1, for comparison", QCryptographicHash::Sha1},
        {"  BLAKE2b-256, for comparison", QCryptographicHash::Blake2b_256}};
    for (const auto& [name, algorithm] : others)
        Row(name, timeHash([algorithm](const QByteArray& b) { QCryptographicHash::hash(b, algorithm); }), "");
    const bool met = append.median <= 5.0;
    std::printf("\n  target: median append at most 5 ms: %s\n", met ? "met" : "NOT MET");
    return met ? 0 : 1;
}
