// lexi_memorybench: the resident memory of the whole program, in the real main window
// (offscreen unless QT_QPA_PLATFORM says otherwise), above the same program showing the
// default glossary. A program directory in a temporary folder holds the shipped files and two
// generated glossaries of 32,767 items (seeds 1 and 2, each with its initialization file).
// Measured, each once the window is idle: after opening the first large glossary from the
// Glossary menu; after 50 accepted edits in the real term editor (deletes, composes and
// revises in turn, every question answered Yes); after edit mode is finished and the glossary
// saved; and after each of 10 switches between the two large glossaries from the menu. Each
// figure is given with its ratio to the size of the glossary's file; the peaks (VmHWM) are
// those of each phase, the peak reset before it. Nothing is trimmed by hand: what the program
// gives back to the system, it gives back by itself.
//
// Exit 0 when every step did what it should, 1 otherwise.

#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <cstdio>
#include <vector>

#include "app/program.h"
#include "browser/lexivorn.h"
#include "core/ini.h"
#include "core/ports.h"
#include "core/startup.h"
#include "core/state.h"
#include "editing/lexiedit.h"
#include "glossarygen.h"
#include "procstatus.h"
#include "ui/sortedlistview.h"
#include "windowdriver.h"

namespace {

constexpr int kEdits = 50;
constexpr int kSwitches = 10;
constexpr double kTargetSteady = 2.0;
constexpr double kTargetPeak = 2.5;
constexpr double kMaxGrowth = 0.01;  // of the file: what counts as no growth between switches

const char* const kShippedFiles[] = {"KORMATEX.TXT", "LEXIHELP.TXT", "AUTHCRED.TXT"};

struct Large {
    const char* name;  // the name before the extension
    std::uint64_t seed;
    const char* title;
};
const Large kLarge[] = {{"LARGEA", 1, "LARGE GLOSSARY A"}, {"LARGEB", 2, "LARGE GLOSSARY B"}};

// Writes the generated glossaries from a child process, so that the generator's memory never
// shows in this process's figures.
bool GenerateInChild(const QString& dir) {
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid < 0) return false;
    if (pid == 0) {
        for (const Large& g : kLarge) {
            const QByteArray bytes = lexibench::MakeGlossary(lexibench::kDefaultItems, g.seed);
            QFile f(dir + u'/' + QLatin1String(g.name) + QStringLiteral(".TXT"));
            if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) _exit(1);
        }
        _exit(0);
    }
    int status = 0;
    return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The initialization files of the large glossaries, as the new-glossary wizard would leave
// them (written through the program's own writer).
bool WriteInitializationFiles(const QString& dir) {
    lexi::ResetState();
    lexi::gAppDir = dir + u'/';
    for (const Large& g : kLarge) {
        lexi::GlossaryEntry e = lexi::DefaultEntry();
        const QString base = QLatin1String(g.name);
        e.iniFile = base + QStringLiteral(".INI");
        e.dataFile = base + QStringLiteral(".TXT");
        e.backupFile = base + QStringLiteral(".TX$");
        e.menuName = QString::fromLatin1(g.title).toLower();
        e.title = QLatin1String(g.title);
        e.creditsFile.clear();
        lexi::gGlossaries.append(e);
        if (!lexi::WriteIni(int(lexi::gGlossaries.size()) - 1)) return false;
    }
    lexi::ResetState();
    return true;
}

// Lets the window run its events for a while: the activation work, the timer, what is
// deleted later.
void Settle() {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 300) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

struct Reading {
    QString what;
    long rssKb = -1;
    long hwmKb = -1;  // the peak of the phase, when it is one's end
    qint64 fileBytes = 0;
};

long Rss() { return lexibench::StatusKb(QStringLiteral("self"), "VmRSS"); }
long Hwm() { return lexibench::StatusKb(QStringLiteral("self"), "VmHWM"); }

QString Mb(long kb) { return QString::number(double(kb) / 1024.0, 'f', 1) + QStringLiteral(" MB"); }

int SlotOf(const QString& dataFile) {
    for (int k = 0; k < lexi::gGlossaries.size(); ++k)
        if (lexi::gGlossaries[k].dataFile == dataFile) return k;
    return -1;
}

}  // namespace

int main(int argc, char** argv) {
    QTemporaryDir tmp;
    if (!tmp.isValid()) return 1;
    const QString dir = tmp.path();
    if (!GenerateInChild(dir)) {
        std::fprintf(stderr, "lexi_memorybench: cannot write the generated glossaries\n");
        return 1;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    lexi::KeepLargeBlocksApart();  // as the program starts
    QApplication app(argc, argv);
    lexibench::YesPlatform yes;
    lexi::SetPlatform(&yes);
    for (const char* name : kShippedFiles)
        if (!QFile::copy(QStringLiteral(LEXI_MEMORYBENCH_DATA "/") + QLatin1String(name),
                         dir + u'/' + QLatin1String(name)))
            return 1;
    if (!WriteInitializationFiles(dir)) return 1;
    lexi::PrepareStart(dir + u'/', QString());
    const int slotA = SlotOf(QStringLiteral("LARGEA.TXT")), slotB = SlotOf(QStringLiteral("LARGEB.TXT"));
    if (lexi::gCurGlos != 0 || slotA < 0 || slotB < 0) {
        std::fprintf(stderr, "lexi_memorybench: the glossaries were not found\n");
        return 1;
    }
    auto fileBytes = [&dir](int slot) {
        return QFileInfo(dir + u'/' + lexi::gGlossaries[slot].dataFile).size();
    };
    bool allOk = true;
    // The glossary now open must be the one of slot, with all its items.
    auto expectOpen = [&allOk](int slot, const char* what) {
        if (lexi::gCurGlos != slot || lexi::gItems.size() - 1 < lexibench::kDefaultItems - kEdits) {
            std::fprintf(stderr, "lexi_memorybench: %s did not open the glossary\n", what);
            allOk = false;
        }
    };

    lexi::LexiVorn w;
    w.show();
    w.activateWindow();
    Settle();
    const long baseline = Rss();
    std::vector<Reading> readings;
    readings.push_back({QStringLiteral("default glossary (the reference)"), baseline, Hwm(),
                        QFileInfo(dir + QStringLiteral("/KORMATEX.TXT")).size()});

    lexibench::ResetPeakMemory();
    w.mnuBarGlosOpen[slotA]->trigger();
    Settle();
    expectOpen(slotA, "the menu");
    readings.push_back({QStringLiteral("first large glossary opened"), Rss(), Hwm(), fileBytes(slotA)});

    lexibench::ResetPeakMemory();
    w.glosEdit();
    int accepted = 0;
    const int rows = w.listTerms->list()->count();
    for (int k = 0; k < kEdits; ++k) {
        w.listTerms->setSelectedRow(int(qint64(k + 1) * (rows - kEdits) / (kEdits + 1)));
        w.showCurrentTerm();
        double ms = -1;
        switch (k % 3) {
            case 0:  // the glossary is full: a delete makes room for the compose
                ms = lexibench::TimedAccept(w, 2, [](lexi::LexiEdit*) {});
                break;
            case 1:
                ms = lexibench::TimedAccept(w, 1, [k](lexi::LexiEdit* e) {
                    e->txtTerm->setText(QStringLiteral("MEMORY BENCH TERM %1").arg(k));
                    e->txtDefine->setPlainText(QStringLiteral("A term composed by the memory benchmark."));
                });
                break;
            default:
                ms = lexibench::TimedAccept(w, 0, [k](lexi::LexiEdit* e) {
                    e->txtDefine->setPlainText(e->txtDefine->toPlainText() +
                                               QStringLiteral(" Revised %1.").arg(k));
                });
                break;
        }
        accepted += ms >= 0;
    }
    Settle();
    if (accepted != kEdits || !lexi::gRevisionsPending) {
        std::fprintf(stderr, "lexi_memorybench: %d of %d edits accepted\n", accepted, kEdits);
        allOk = false;
    }
    readings.push_back(
        {QStringLiteral("after %1 accepted edits").arg(kEdits), Rss(), Hwm(), fileBytes(slotA)});

    // Finished: the question to save is answered Yes, and the glossary is written.
    lexibench::ResetPeakMemory();
    w.cmdVar->click();
    Settle();
    if (lexi::gEditMode || lexi::gRevisionsPending) {
        std::fprintf(stderr, "lexi_memorybench: edit mode did not end with the glossary saved\n");
        allOk = false;
    }
    readings.push_back({QStringLiteral("edit mode finished, saved"), Rss(), Hwm(), fileBytes(slotA)});

    lexibench::ResetPeakMemory();
    std::vector<long> afterSwitch;
    for (int k = 1; k <= kSwitches; ++k) {
        const int slot = k % 2 ? slotB : slotA;
        w.mnuBarGlosOpen[slot]->trigger();
        Settle();
        expectOpen(slot, "a switch");
        afterSwitch.push_back(Rss());
        readings.push_back({QStringLiteral("switch %1, to %2").arg(k).arg(lexi::gGlossaries[slot].dataFile),
                            afterSwitch.back(), k == kSwitches ? Hwm() : -1, fileBytes(slot)});
    }

    std::printf("lexi_memorybench: the real main window (%s), glossaries of %d items\n",
                qPrintable(QGuiApplication::platformName()), lexibench::kDefaultItems);
    std::printf(
        "| after | VmRSS | above the default | ratio to the file | peak of the phase above the default | "
        "ratio |\n|---|---|---|---|---|---|\n");
    bool met = true;
    for (std::size_t k = 0; k < readings.size(); ++k) {
        const Reading& r = readings[k];
        if (k == 0) {
            std::printf("| %s | %s | | | | |\n", qPrintable(r.what), qPrintable(Mb(r.rssKb)));
            continue;
        }
        const long above = r.rssKb - baseline;
        const double ratio = double(above) * 1024 / double(r.fileBytes);
        met = met && ratio <= kTargetSteady;
        QString peak, peakRatio;
        if (r.hwmKb >= 0) {
            const double p = double(r.hwmKb - baseline) * 1024 / double(r.fileBytes);
            met = met && p <= kTargetPeak;
            peak = Mb(r.hwmKb - baseline);
            peakRatio = QString::number(p, 'f', 2) + QStringLiteral(" x");
        }
        std::printf("| %s | %s | %s | %.2f x | %s | %s |\n", qPrintable(r.what), qPrintable(Mb(r.rssKb)),
                    qPrintable(Mb(above)), ratio, qPrintable(peak), qPrintable(peakRatio));
    }
    // The same glossary after the second and after the last switch: what stays behind.
    const long growth = afterSwitch.back() - afterSwitch[1];
    const double growthShare = double(growth) * 1024 / double(fileBytes(slotA));
    std::printf("\n  growth from switch 2 to switch %d (the same glossary): %s (%+.1f %% of the file)\n",
                kSwitches, qPrintable(Mb(growth)), 100.0 * growthShare);
    std::printf(
        "  targets: at most %.1f x the file steady, %.1f x at the peak, no growth (at most %.0f %% of "
        "the file): %s\n",
        kTargetSteady, kTargetPeak, 100.0 * kMaxGrowth, met && growthShare <= kMaxGrowth ? "met" : "NOT met");
    std::fflush(stdout);
    // The window's closing would save settings into the temporary directory.
    std::_Exit(allOk ? 0 : 1);
}
