// lexi_backupbench: the back-up of a large glossary. A glossary of 32,767 items is generated in
// a temporary program directory as KORMATEX.TXT. Measured: `cp` of the file (fork and exec, no
// shell; 5 runs after a warm-up), the block copy of the core without the pacing of the
// progress bar (5 runs), and the back-up window's Process making the back-up from the data
// file, with its progress bar held for a timer tick per block (once; it takes about
// blocks x 100 ms). The target: the window's back-up within 2 x cp plus 100 ms per block and
// one more tick for the bar at its full width. Exit 0 when met, 1 when not or on a failure.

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

    // cp
    TimedCp(data, lexi::gAppDir + QStringLiteral("CP.TXT"));
    std::vector<double> cp;
    for (int k = 0; k < 5; ++k) cp.push_back(TimedCp(data, lexi::gAppDir + QStringLiteral("CP.TXT")));
    const double cpMedian = Median(cp);
    std::printf("cp                          best %8.1f ms  median %8.1f ms\n",
                *std::min_element(cp.begin(), cp.end()), cpMedian);

    // The core's block copy, unpaced.
    std::vector<double> copy;
    for (int k = 0; k < 5; ++k) {
        QElapsedTimer t;
        t.start();
        if (lexi::CopyAppFileInBlocks(lexi::gDefaultDataFile, QStringLiteral("COPY.TX$")) !=
            lexi::CopyOutcome::Copied)
            return 1;
        copy.push_back(t.nsecsElapsed() / 1e6);
    }
    const double copyMedian = Median(copy);
    std::printf("block copy, unpaced         best %8.1f ms  median %8.1f ms  (%.2f x cp)\n",
                *std::min_element(copy.begin(), copy.end()), copyMedian, copyMedian / cpMedian);

    // The window's back-up from the data file, paced by its progress bar.
    lexi::gGlossaries = {lexi::DefaultEntry()};
    lexi::gCurGlos = 0;
    lexi::gGlossaryLoaded = true;
    lexi::gPrefs[0] = lexi::gPrefs[1] = lexi::gDefaultPrefs;
    double windowMs = 0;
    {
        lexi::LexiBack w;
        w.show();
        QApplication::processEvents();
        if (w.chosenBackup() != 0) {
            std::fprintf(stderr, "the window does not recommend the back-up from the data file\n");
            return 1;
        }
        QElapsedTimer t;
        t.start();
        w.ProcessPressed();
        windowMs = t.nsecsElapsed() / 1e6;
    }
    QFile backup(lexi::gAppDir + lexi::gDefaultBackupFile);
    if (!backup.open(QIODevice::ReadOnly) || backup.readAll() != bytes || platform.messages != 0) {
        std::fprintf(stderr, "the back-up is not the data file\n");
        return 1;
    }
    const double display = (blocks + 1) * 100.0;
    const double target = 2 * cpMedian + display;
    std::printf("window back-up (Process)             %8.1f ms\n", windowMs);
    std::printf("  display time, (blocks + 1) x 100 ms %8.1f ms\n", display);
    std::printf("  beyond the display time             %8.1f ms\n", windowMs - display);
    std::printf("target: 2 x cp + display time        %8.1f ms  -> %s\n", target,
                windowMs <= target ? "met" : "NOT MET");
    return windowMs <= target ? 0 : 1;
}
