#include "program.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <future>

#include "batch.h"
#include "browser/lexildng.h"
#include "browser/lexivorn.h"
#include "commandline.h"
#include "core/collation.h"
#include "core/files.h"
#include "core/instance.h"
#include "core/loader.h"
#include "core/ports.h"
#include "core/printing.h"
#include "core/startup.h"
#include "core/state.h"
#include "exportcommand.h"
#include "ui/endsignals.h"
#include "ui/look.h"
#include "ui/printer.h"
#include "ui/qtplatform.h"

namespace lexi {

namespace {
// The program's own folder when it holds its files (portable), the user's data directory
// when the program is installed, or the folder that LEXIVORN_DATA_DIR names.
ProgramPlace PlaceOfThisRun(const QString& programFileDir) {
    return ChooseProgramPlace(
        programFileDir, qEnvironmentVariable("LEXIVORN_DATA_DIR"),
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/lexivorn"));
}
ProgramPlace PlaceOfThisRun() { return PlaceOfThisRun(QCoreApplication::applicationDirPath()); }

// The program file's folder before the application object exists, read where Qt reads it on
// Linux; empty elsewhere. Only a guess: what is read ahead with it is taken only when the
// start proper opens the same file.
QString ProgramFileDirAhead() {
#if defined(__linux__)
    const QFileInfo program(QFile::symLinkTarget(QStringLiteral("/proc/self/exe")));
    if (program.exists()) return program.canonicalPath();
#endif
    return QString();
}
}  // namespace

void KeepLargeBlocksApart() {
#if defined(__GLIBC__)
    // glibc's own start value, set so that it stays: otherwise the threshold climbs to the
    // size of the largest block freed so far (the data file read whole) and later blocks of
    // the lists come from the heap.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
}

int RunProgram(int argc, char** argv, std::function<void(LexiVorn*)> whenShown) {
    // --help, --version and a mistyped option are answered before anything else, without a
    // display: a window system is not needed for them.
    QStringList given;
    for (int i = 1; i < argc; ++i) given << QString::fromLocal8Bit(argv[i]);
    const CommandLineRequest request = ReadCommandLine(given);
    if (const int code = AnswerCommandLine(request); code >= 0) return code;
    KeepLargeBlocksApart();
    if (request.kind == CommandLineRequest::Kind::Check) {
        QCoreApplication app(argc, argv);
        return RunCheckCommand(request.values.value(0), PlaceOfThisRun());
    }
    if (request.kind == CommandLineRequest::Kind::Import) {
        QCoreApplication app(argc, argv);
        return RunImportCommand(request.values[0], request.values[1]);
    }
    if (request.kind == CommandLineRequest::Kind::Export) return RunExportCommand(argc, argv, request.values);

    // ICU's collation takes some milliseconds to open: on a thread of its own it is ready by
    // the time the glossary is put in order, instead of being waited for then.
    const std::future<void> collationReady = std::async(std::launch::async, PrepareCollation);
    // The glossary the start will open is read ahead from now, while the window system is
    // reached and the windows are built; the settings are read again for good below.
    if (const QString dir = ProgramFileDirAhead(); !dir.isEmpty())
        ProbeStartGlossary(PlaceOfThisRun(dir).dir);
    struct WaitForPreparation {
        ~WaitForPreparation() { DropPreparedGlossary(); }
    } waitForPreparation;

    // First of all, so that from the moment the instance lock exists a signal ends the
    // program through its close path; one that comes before the events run waits for them.
    ui::EndSignals endSignals;

    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("LEXIVORN"));
    // The desktop entry's name: a Wayland desktop finds the icon and the menu entry by it.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.lexivorn.LexiVorn"));
    ui::InstallFontSubstitutes();

    ui::QtPlatform platform;
    SetPlatform(&platform);
    ui::QtPrintService printing;
    SetPrintService(&printing);

    // The main window once it is fully loaded; until then an end asked for by a signal waits
    // for it (the loading shows no question by then, so it goes on to the end by itself).
    LexiVorn* window = nullptr;
    bool endAsked = false;
    endSignals.listen([&](int) {
        platform.setUnattended(true);
        endAsked = true;
        if (window) window->endUnattended();
    });

    const ProgramPlace place = PlaceOfThisRun();
    if (!MakeProgramDirectory(place.dir)) EndProgram();
    const QString appDir = place.dir;
    InstanceLock lock(appDir);
    const bool lockHeld = RefuseSecondInstance(lock);
    platform.setEndHandler([&lock] { lock.release(); });

    QStringList args = QCoreApplication::arguments();
    args.removeFirst();
    PrepareStart(appDir, args.join(u' '), lockHeld, place.shippedDir);
    if (lockHeld) GuardWritesWith(lock);
    // The glossary is read and put in order while the splash and the main window are built
    // (already under way when the settings read ahead chose the same).
    PrepareStartGlossary();

    auto* splash = new LexiLdng;
    splash->show();
    platform.processEvents();

    // Assigned once the window has loaded: a signal seen during the load waits for it.
    window = new LexiVorn;
    window->show();
    window->raise();
    window->activateWindow();
    if (endAsked) window->endUnattended();
    if (whenShown) whenShown(window);
    const int code = app.exec();
    SetWriteGuard({});
    SetPrintService(nullptr);
    SetPlatform(nullptr);
    return code;
}

}  // namespace lexi
