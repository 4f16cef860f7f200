// lexi_backupbench: the back-up of a large glossary. A glossary of 32,767 items is generated in
// a temporary program directory as KORMATEX.TXT. Measured side by side, in turns, 5 times after
// a warm-up of each: `cp` of the file (fork and exec, no shell), the block copy of the core, and
// the back-up window's Process making the back-up from the data file, with its progress bar
// growing block by block. The target: the window's back-up (median) within 2 x cp (median)
// plus 50 ms. Exit 0 when met, 1 when not or on a failure.

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRadioButton>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "core/backup.h"
#include "core/ports.h"
#include "core/state.h"
#include "glossarygen.h"
#include "management/lexiback.h"

namespace {

class OkPlatform : public lexi::Platform {
public:
    lexi::MsgAnswer messageBox(const lexi::MessageRequest& r) override {
        std::fprintf(stderr, "unexpected message: %s\n", qPrintable(r.title));
        ++messages;
        return lexi::MsgAnswer::Ok;
    }
    void beep() override {}
    void setBusyPointer(bool) override {}
    void processEvents() override { QApplication::processEvents(); }
    [[noreturn]] void endProgram() override { std::_Exit(1); }
    int messages = 0;
};

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double TimedCp(const QString& from, const QString& to) {
    QElapsedTimer t;
    t.start();
    QProcess p;
    p.start(QStringLiteral("/bin/cp"), {from, to});
    p.waitForFinished(-1);
    const double ms = t.nsecsElapsed() / 1e6;
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) std::exit(1);
    return ms;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    OkPlatform platform;
    lexi::SetPlatform(&platform);
    QTemporaryDir dir;
    if (!dir.isValid()) return 1;
    lexi::ResetState();
    lexi::gAppDir = dir.path() + QStringLiteral("/");

    const QByteArray bytes = lexibench::MakeGlossary(lexibench::kDefaultItems, lexibench::kDefaultSeed);
    {
        QFile f(lexi::gAppDir + lexi::gDefaultDataFile);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) return 1;
    }
    const QString data = lexi::gAppDir + lexi::gDefaultDataFile;
    const qint64 blocks = bytes.size() / lexi::kCopyBlock;
    std::printf("file: %lld bytes, %lld blocks of %lld bytes\n", static_cast<long long>(bytes.size()),
                static_cast<long long>(blocks), static_cast<long long>(lexi::kCopyBlock));

    lexi::gGlossaries = {lexi::DefaultEntry()};
    lexi::gCurGlos = 0;
    lexi::gGlossaryLoaded = true;
    lexi::gPrefs[0] = lexi::gPrefs[1] = lexi::gDefaultPrefs;
    // Each of the three writes a new file (the one of the run before is removed first, and
    // untimed). The window's back-up from the data file: with the back-up gone, every run
    // finds the recommendation to make it.
    auto windowBackup = [&]() -> double {
        QFile::remove(lexi::gAppDir + lexi::gDefaultBackupFile);
        lexi::LexiBack w;
        w.show();
        QApplication::processEvents();
        if (w.chosenBackup() != 0) {
            std::fprintf(stderr, "the window does not recommend the back-up from the data file\n");
            std::exit(1);
        }
        QElapsedTimer t;
        t.start();
        w.processPressed();
        return t.nsecsElapsed() / 1e6;
    };
    auto blockCopy = [&]() -> double {
        QFile::remove(lexi::gAppDir + QStringLiteral("COPY.TX$"));
        QElapsedTimer t;
        t.start();
        if (lexi::CopyAppFileInBlocks(lexi::gDefaultDataFile, QStringLiteral("COPY.TX$")) !=
            lexi::CopyOutcome::Copied)
            std::exit(1);
        return t.nsecsElapsed() / 1e6;
    };
    const QString cpTarget = lexi::gAppDir + QStringLiteral("CP.TXT");
    auto timedCp = [&] {
        QFile::remove(cpTarget);
        return TimedCp(data, cpTarget);
    };

    // Warm-ups, then the three in turns, so that what the disk and the machine do in the
    // meantime falls on all of them alike.
    timedCp();
    blockCopy();
    windowBackup();
    std::vector<double> cp, copy, window;
    for (int k = 0; k < 5; ++k) {
        cp.push_back(timedCp());
        copy.push_back(blockCopy());
        window.push_back(windowBackup());
    }
    QFile backup(lexi::gAppDir + lexi::gDefaultBackupFile);
    if (!backup.open(QIODevice::ReadOnly) || backup.readAll() != bytes || platform.messages != 0) {
        std::fprintf(stderr, "the back-up is not the data file\n");
        return 1;
    }
    const double cpMedian = Median(cp);
    const double copyMedian = Median(copy);
    const double windowMedian = Median(window);
    auto row = [](const char* what, const std::vector<double>& v) {
        std::printf("%-30s best %8.1f ms  median %8.1f ms\n", what, *std::min_element(v.begin(), v.end()),
                    Median(v));
    };
    row("cp", cp);
    row("block copy of the core", copy);
    row("window back-up (Process)", window);
    const double target = 2 * cpMedian + 50;
    std::printf("window / cp (medians)          %8.2f x\n", windowMedian / cpMedian);
    std::printf("block copy / cp (medians)      %8.2f x\n", copyMedian / cpMedian);
    std::printf("target: 2 x cp + 50 ms         %8.1f ms  -> %s\n", target,
                windowMedian <= target ? "met" : "NOT MET");
    return windowMedian <= target ? 0 : 1;
}
